/*
 * Manages ownership of coroutine frames and turns each awaitable into a wait registered with
 * RoutineScheduler. A Routine destroys the frame it holds unless release or a move has taken the
 * handle away.
 */
#include "platform/core/Routine.h"

#include "platform/base/Log.h"
#include "platform/core/RoutineScheduler.h"

#include <exception>

namespace kx {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing the current exception lets the handlers below sort it by type. Neither lets
        // it out, so the coroutine goes on to its final suspend and the frame remains until
        // destroyed.
        throw;
    } catch (const std::exception& e) {
        Log::error("routine ended by an exception: {}", e.what());
    } catch (...) {
        Log::error("routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The frame held so far is destroyed first, or it would leak.
        if (handle_)
            handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_)
        handle_.destroy();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineScheduler::suspend(h, WaitKind::GameSeconds, seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineScheduler::suspend(h, WaitKind::RealSeconds, seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineScheduler::suspend(h, WaitKind::NextFrame, 0.0);
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineScheduler::suspend(h, WaitKind::EndOfFrame, 0.0);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    RoutineScheduler::suspend(h, WaitKind::Until, 0.0);
    // The condition is copied into the promise, as suspend receives only the kind of wait. This
    // point is reached only if await_ready did not find it already true.
    h.promise().condition = condition;
}

} // namespace kx
