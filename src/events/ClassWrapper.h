#pragma once

// A typed view of an object it does not own: a virtual table and a pointer.
// Copying or destroying a view does nothing to the object; a copied view wraps
// the same object. Subclasses override checkType with their type test.
template <typename T> class ClassWrapper
{
public:
    explicit ClassWrapper(T* object = nullptr)
        : c(object)
    { }
    ClassWrapper(const ClassWrapper&) = default;
    ClassWrapper& operator=(const ClassWrapper&) = default;
    virtual ~ClassWrapper() = default;

    virtual bool isValid(const T* object) const { return checkType(object); }
    virtual bool checkType(const T* object) const { return object != nullptr; }
    // The test on the wrapped object itself.
    bool isValid() const { return isValid(c); }

    T* c;
};
