#pragma once

#include "ModuleError.h"

#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

// Where the failures of the module's windows end up.
//
// Qt does not let an exception travel through its event loop, so a failure thrown inside a slot or an
// event handler must be caught before it gets back to Qt. Every handler of the module's windows therefore
// runs inside ExceptionHook::guard, either written around its body or, for signal handlers, through
// connectGuarded, which connects the signal to a wrapper of the slot. The guard catches ModuleError and
// any std::exception (and anything else) and reports it:
//  - to the hook, when one is installed (DBSync points it at the error window's Translate, LibExit
//    removes it, so nothing reaches a destroyed window);
//  - otherwise to the default display, an error message of MessageService.
// A failure of the hook itself (the error window cannot reach the database, say) goes to the default
// display as well. Nothing escapes the guard, so no failure crashes the host and none passes silently.
class ExceptionHook
{
public:
    using Handler = std::function<void(const ModuleError &failure)>;

    static void install(Handler handler);
    static void remove();
    static bool isInstalled();

    // Hands a failure to the hook, or to the default display when there is none.
    static void report(const ModuleError &failure) noexcept;
    // Reports the exception being handled (an Abort passes silently); call it only inside a catch block.
    static void reportCurrent() noexcept;

    template <typename Body>
    static void guard(Body &&body) noexcept
    {
        try {
            std::forward<Body>(body)();
        } catch (...) {
            reportCurrent();
        }
    }
};

namespace exception_hook_detail {

// The slot as a callable of the signal's arguments whose return type says which arguments it takes.
template <typename Receiver, typename Slot>
auto callableSlot(Receiver *receiver, Slot slot)
{
    if constexpr (std::is_member_function_pointer_v<Slot>)
        return [receiver, slot](auto &&...arguments) -> decltype(std::invoke(slot, receiver, arguments...)) {
            return std::invoke(slot, receiver, arguments...);
        };
    else
        return slot;
}

} // namespace exception_hook_detail

// QObject::connect whose slot runs inside ExceptionHook::guard. The slot is a member function of the
// receiver or any callable (the receiver then only bounds the connection's life); it takes the first
// arguments of the signal (none, some or all), as with a plain connection.
template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection connectGuarded(const Sender *sender, Signal signal, Receiver *receiver, Slot slot)
{
    auto call = exception_hook_detail::callableSlot(receiver, slot);
    // Qt tries the signal's arguments from all of them down to what the slot accepts
    auto guarded = [call](auto &&...arguments) -> decltype(std::invoke(call, arguments...), void()) {
        ExceptionHook::guard([&] { std::invoke(call, arguments...); });
    };
    return QObject::connect(sender, signal, receiver, guarded);
}
