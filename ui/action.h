// A reference to something callable, so that a list's row drawer and actions carry their
// context (a view's state, a test's record) with the call instead of at file scope. It owns
// nothing and allocates nothing: the callable must outlive every call made through it.
#pragma once

#include <type_traits>

namespace vantro::ui {

template <class Signature>
class Action;

template <class R, class... Args>
class Action<R(Args...)> {
public:
    Action() = default;  // empty: the caller skips it

    template <class F>
        requires(!std::is_same_v<std::remove_cv_t<F>, Action> && std::is_invocable_r_v<R, F&, Args...>)
    Action(F& callable) : call_(&call<F>) {  // NOLINT: converts as a function pointer would
        if constexpr (std::is_function_v<F>) {
            object_ = reinterpret_cast<void*>(&callable);
        } else {
            object_ = const_cast<void*>(static_cast<const void*>(&callable));
        }
    }

    explicit operator bool() const { return call_ != nullptr; }
    R operator()(Args... args) const { return call_(object_, args...); }

private:
    template <class F>
    static R call(void* object, Args... args) {
        if constexpr (std::is_function_v<F>) {
            return reinterpret_cast<F*>(object)(args...);
        } else {
            return (*static_cast<F*>(object))(args...);
        }
    }

    void* object_ = nullptr;
    R (*call_)(void*, Args...) = nullptr;
};

}  // namespace vantro::ui
