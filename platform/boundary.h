#pragma once

#include <exception>
#include <functional>
#include <type_traits>

// The handler boundary: every place where Qt calls into our code enters it through runHandler,
// so no exception ever unwinds through Qt's frames.
//
// Handlers nest: a handler may make a Qt call (setting a scroll bar's position, moving the
// focus) that runs another handler. An exception in the inner one must end the outer one too,
// as if nothing had caught it in between, and be reported once. So an inner boundary only keeps
// the exception; the outer handler's Qt call is followed by rethrowPending(), and the outermost
// boundary reports it.

namespace boundary {

// Where an exception that escapes the outermost handler goes (the error box).
using Reporter = std::function<void(std::exception_ptr)>;
void setReporter(Reporter reporter);

// Runs a handler. True when it completed; false when an exception ended it.
bool run(const std::function<void()> &handler);

// Called after a Qt call made from inside a handler: rethrows what a handler nested in that
// call raised.
void rethrowPending();

// A nested event loop (a modal window, a message box) is outermost for what it dispatches.
class EventLoopLevel final
{
public:
    EventLoopLevel();
    ~EventLoopLevel();
    EventLoopLevel(const EventLoopLevel &) = delete;
    EventLoopLevel &operator=(const EventLoopLevel &) = delete;

private:
    int m_savedDepth;
    std::exception_ptr m_savedPending;
};

} // namespace boundary

// A Qt call made from a handler that may run other handlers: rethrows what they raised.
template<class Call> decltype(auto) qtCall(Call &&call)
{
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        boundary::rethrowPending();
    } else {
        decltype(auto) result = call();
        boundary::rethrowPending();
        return result;
    }
}
