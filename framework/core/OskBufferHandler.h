/*
 * Declares a handler interface whose events all answer false by default, so a handler overrides
 * only the events it needs. Also declares a composite that holds handlers by unique_ptr and relays
 * each event to them. Each change list pairs a value with its proposed new content. The composite
 * is itself a handler, so it can stand wherever a single handler is expected.
 */
#pragma once
// The observer of every change the buffer manager makes to values, and its owning fan-out.
// Before-events answering true cancel a change; OnBeforeRead answering true claims a struct's bytes.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class COskBuffer;
class COskStruct;
class COskValue;

using COskIntegerChanges = std::vector<std::pair<COskValue*, std::int32_t>>;
using COskStringChanges = std::vector<std::pair<COskValue*, std::string>>;
using COskListChanges = std::vector<std::pair<COskValue*, std::vector<std::int32_t>>>;
using COskBufferList = std::vector<COskBuffer*>;
using COskValueList = std::vector<COskValue*>;

class IOskBufferHandler {
public:
    virtual ~IOskBufferHandler() = default;
    // Because the defaults answer false, an event that is not overridden never cancels a change or
    // claims bytes.
    virtual bool OnBeforeSetLists(const COskListChanges&) { return false; }
    virtual bool OnBeforeSetString(const COskStringChanges&) { return false; }
    virtual bool OnBeforeSetInteger(const COskIntegerChanges&) { return false; }
    virtual bool OnAfterSet(const COskBufferList&) { return false; }
    // Every handler receives the same stream, so whatever one handler consumes is gone for the
    // next.
    virtual bool OnBeforeRead(COskStruct*, std::istream&) { return false; }
    virtual bool OnAfterRead(const COskValueList&) { return false; }
    virtual bool OnValuesChanged(const COskValueList&) { return false; }
};

// Forwards every event to all registered handlers in order (even after one answered true) and
// answers whether any answered true. Owns the handlers.
class COskBufferHandlers : public IOskBufferHandler {
public:
    void Add(std::unique_ptr<IOskBufferHandler> handler) { m_handlers.push_back(std::move(handler)); }
    // Destroys every handler the composite owns.
    void Clear() { m_handlers.clear(); }
    std::size_t Count() const { return m_handlers.size(); }

    bool OnBeforeSetLists(const COskListChanges& c) override {
        return All(&IOskBufferHandler::OnBeforeSetLists, c);
    }
    bool OnBeforeSetString(const COskStringChanges& c) override {
        return All(&IOskBufferHandler::OnBeforeSetString, c);
    }
    bool OnBeforeSetInteger(const COskIntegerChanges& c) override {
        return All(&IOskBufferHandler::OnBeforeSetInteger, c);
    }
    bool OnAfterSet(const COskBufferList& v) override { return All(&IOskBufferHandler::OnAfterSet, v); }
    // Written out by hand because this event takes two arguments, one of them a non-const stream,
    // which All() does not accept.
    bool OnBeforeRead(COskStruct* s, std::istream& in) override {
        bool any = false;
        for (auto& handler : m_handlers)
            any = handler->OnBeforeRead(s, in) || any;
        return any;
    }
    bool OnAfterRead(const COskValueList& v) override { return All(&IOskBufferHandler::OnAfterRead, v); }
    bool OnValuesChanged(const COskValueList& v) override {
        return All(&IOskBufferHandler::OnValuesChanged, v);
    }

private:
    // `event` points to a member of the interface, so each call through it dispatches virtually to
    // that handler's override.
    template <class Arg> bool All(bool (IOskBufferHandler::*event)(const Arg&), const Arg& arg) {
        bool any = false;
        for (auto& handler : m_handlers)
            any = ((*handler).*event)(arg) || any;
        return any;
    }

    std::vector<std::unique_ptr<IOskBufferHandler>> m_handlers;
};
