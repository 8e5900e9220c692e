#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include <QVariant>

#include "CGlobal.h"

// A continuation: a value of type A handed to a consumer, at once or later.
// R selects the kind: void is asynchronous (the body may keep the consumer and
// call it later, at most once, or never: a terminal continuation); QVariant is
// synchronous (the body returns what the consumer returned, or a value of its
// own without calling it: an early result).
//
// Building a continuation does nothing; its functions run only when the chain
// is run and each earlier step has yielded. Continuations are values and are
// not thread-safe: a consumer must be called on the thread that owns what it
// writes to.
template <typename R, typename A> class Cont
{
public:
    using ValueType = A;
    using ResultType = R;
    using Consumer = std::function<R(const A&)>;
    using Body = std::function<R(const Consumer&)>;

    Cont() = default;
    explicit Cont(Body body)
        : m_Cont(std::move(body))
    {
    }

    bool isValid() const { return bool(m_Cont); }

    // Hands the value to the consumer. The body is copied first, so that the
    // continuation itself may be released or replaced while it runs.
    R run(const Consumer& consumer) const
    {
        KX_ASSERT(m_Cont);
        if (!m_Cont)
            return R();
        const Body body = m_Cont;
        return body(consumer);
    }

    // Calls its consumer at once with the value.
    static Cont pure(const A& value)
    {
        return Cont([value](const Consumer& consumer) { return consumer(value); });
    }

    // Never calls its consumer: whatever is bound after it never runs.
    static Cont terminal()
    {
        static_assert(std::is_void<R>::value, "only an asynchronous continuation can be terminal");
        return Cont([](const Consumer&) {});
    }

    // Returns the value without calling the consumer.
    static Cont early(const QVariant& value)
    {
        static_assert(std::is_same<R, QVariant>::value, "only a synchronous continuation has an early result");
        return Cont([value](const Consumer&) { return value; });
    }

    // Runs this continuation, then the continuation that the function makes of
    // its value, with the final consumer. The function returns a Cont<R, B>.
    template <typename F> auto bind(F function) const -> decltype(function(std::declval<const A&>()))
    {
        using Next = decltype(function(std::declval<const A&>()));
        const Body first = m_Cont;
        return Next([first, function](const typename Next::Consumer& consumer) {
            return Cont(first).run([function, consumer](const A& value) { return function(value).run(consumer); });
        });
    }

    // The value is ignored: the function of no arguments makes the next step.
    template <typename F> auto then(F function) const -> decltype(function())
    {
        return bind([function](const A&) { return function(); });
    }

    // Runs this continuation and hands the function of its value on.
    template <typename F> auto map(F function) const -> Cont<R, std::decay_t<decltype(function(std::declval<const A&>()))>>
    {
        using B = std::decay_t<decltype(function(std::declval<const A&>()))>;
        using Next = Cont<R, B>;
        const Body first = m_Cont;
        return Next([first, function](const typename Next::Consumer& consumer) {
            return Cont(first).run([function, consumer](const A& value) { return consumer(function(value)); });
        });
    }

private:
    Body m_Cont;
};
