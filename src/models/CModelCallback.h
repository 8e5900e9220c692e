#pragma once

#include "models/CModelDataFetcherController.h"

// A model's (or other GUI object's) way back from its worker: made on its
// thread, handed by value to the work of execAsync or execServerAsync, where
// post() sends an answer back to the GUI thread. The answer runs there, from
// the event loop, with the model as argument, and only while the model lives.
//
// It keeps the model as an untyped weak pointer: a worker must not cast the
// model to its class, since the model may be in its destructor meanwhile.
// The cast happens on the GUI thread, once the pointer proved alive there.
template <class T>
class CModelCallback
{
public:
    explicit CModelCallback(T* model)
        : m_Model(model)
    {
    }

    // Runs answer(T*) later on the GUI thread when the model still lives then.
    template <class F>
    void post(F answer) const
    {
        const QObjectPointer model = m_Model;
        execCallback(model, [model, answer] {
            if (QObject* alive = model.data())
                answer(static_cast<T*>(alive));
        });
    }

private:
    QObjectPointer m_Model;
};
