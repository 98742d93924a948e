/*
 * Sends logger text to printers: each CLogger owns a CGeneralStringBuffer that, on each sync,
 * passes the text written since the last one to the printer the logger keeps alive. Loggers sit on
 * a function-local stack, and CurrentLogger creates a discarding one when it is empty.
 */
#include "sample/base/Logger.h"

#include <deque>

namespace SL {

CGeneralStringBuffer::CGeneralStringBuffer(IPrinter* printer)
    : std::stringbuf(std::ios_base::out), m_printer(printer) {}

CGeneralStringBuffer::~CGeneralStringBuffer() {
    CGeneralStringBuffer::sync();
}

int CGeneralStringBuffer::sync() {
    // Nothing written since the last sync: the printer is not called.
    if (pptr() == pbase())
        return 0;
    const std::string text(pbase(), pptr());
    // Reuse the storage: move the write position back to its start.
    setp(pbase(), epptr());
    if (m_printer)
        m_printer->Print(text);
    return 0;
}

CLogger::CLogger(std::shared_ptr<CGeneralStringBuffer::IPrinter> printer)
    : std::ostream(nullptr), m_printer(std::move(printer)),
      m_buffer(std::make_shared<CGeneralStringBuffer>(m_printer.get())) {
    // m_printer is declared before m_buffer, so it is already set when the buffer receives its raw
    // pointer.
    rdbuf(m_buffer.get());
}

CLogger::~CLogger() {
    // The buffer flushes pending text to the printer as it goes.
    rdbuf(nullptr);
    m_buffer.reset();
}

namespace {

std::deque<std::shared_ptr<CLogger>>& Stack() {
    static std::deque<std::shared_ptr<CLogger>> stack;
    return stack;
}

} // namespace

void PushLogger(std::shared_ptr<CGeneralStringBuffer::IPrinter> printer) {
    Stack().push_back(std::make_shared<CLogger>(std::move(printer)));
}

CLogger* CurrentLogger() {
    auto& stack = Stack();
    if (stack.empty())
        PushLogger(std::make_shared<CLogger::CNullPrinter>());
    return stack.back().get();
}

void PopLogger() {
    auto& stack = Stack();
    if (!stack.empty())
        stack.pop_back();
}

void ClearLoggers() {
    auto& stack = Stack();
    while (!stack.empty())
        stack.pop_back();
}

} // namespace SL
