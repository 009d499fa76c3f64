#include "platform/boundary.h"

#include "core/exceptions.h"

#include <cstdio>
#include <utility>

namespace boundary {
namespace {

// Process-wide: the handlers running now, nested on the one thread's stack, whichever window
// or control each is for, and what one of them raised that is yet to be reported.
int depth = 0;
std::exception_ptr pending;

void reportToStderr(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "unknown exception\n");
    }
}

Reporter reporter = reportToStderr;

void report(std::exception_ptr error)
{
    try {
        reporter(error);
    } catch (...) {
        reportToStderr(std::current_exception());
    }
}

} // namespace

void setReporter(Reporter r)
{
    reporter = r ? std::move(r) : Reporter(reportToStderr);
}

bool run(const std::function<void()> &handler)
{
    std::exception_ptr escaped;
    ++depth;
    try {
        handler();
    } catch (...) {
        escaped = std::current_exception();
    }
    --depth;
    // A nested handler's exception that the code in between did not rethrow still ends here.
    if (!escaped && pending && depth == 0)
        escaped = std::exchange(pending, nullptr);
    if (!escaped)
        return true;
    if (depth > 0) {
        if (!pending)
            pending = escaped;
    } else {
        pending = nullptr;
        report(escaped);
    }
    return false;
}

void rethrowPending()
{
    if (pending)
        std::rethrow_exception(std::exchange(pending, nullptr));
}

EventLoopLevel::EventLoopLevel()
    : m_savedDepth(std::exchange(depth, 0))
    , m_savedPending(std::exchange(pending, nullptr))
{
}

EventLoopLevel::~EventLoopLevel()
{
    depth = m_savedDepth;
    pending = m_savedPending;
}

} // namespace boundary
