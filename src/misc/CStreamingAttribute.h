#pragma once

// Traits of one kind of streamed record: the holder of its key enumeration
// (Base) together with the key type. The concrete traits class adds the
// declared type of each key, `static int typeOfKey(int key)`.
template <typename Base, typename Key> class CStreamingAttribute : public Base
{
public:
    using KeyType = Key;
};
