#pragma once
// The sample library's diagnostics: an output stream whose text goes, at every flush, to a
// replaceable printer. Loggers form a stack; the library writes to the top one, which by default
// discards everything.
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace SL {

// An output string buffer that hands what was written since the last sync to its printer.
class CGeneralStringBuffer : public std::stringbuf {
public:
    class IPrinter {
    public:
        virtual ~IPrinter() = default;
        virtual void Print(const std::string& text) = 0;
    };

    explicit CGeneralStringBuffer(IPrinter* printer);
    ~CGeneralStringBuffer() override;

protected:
    int_type overflow(int_type c) override { return std::stringbuf::overflow(c); }
    int sync() override;

private:
    IPrinter* m_printer;
};

class CLogger : public std::ostream {
public:
    class CNullPrinter : public CGeneralStringBuffer::IPrinter {
    public:
        void Print(const std::string&) override {}
    };

    explicit CLogger(std::shared_ptr<CGeneralStringBuffer::IPrinter> printer);
    ~CLogger() override;

private:
    std::shared_ptr<CGeneralStringBuffer::IPrinter> m_printer;
    std::shared_ptr<CGeneralStringBuffer> m_buffer;
};

// Pushes a logger over the printer; it becomes the current logger.
void PushLogger(std::shared_ptr<CGeneralStringBuffer::IPrinter> printer);
// The top logger; pushes one over a discarding printer when the stack is empty.
CLogger* CurrentLogger();
// Releases the top logger; nothing when the stack is empty.
void PopLogger();
// Releases every logger, top first.
void ClearLoggers();

} // namespace SL
