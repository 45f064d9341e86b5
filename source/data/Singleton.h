#pragma once

// A process-wide object created on first use. The first call of every singleton happens on the
// message thread, so the accessor takes no lock. Singleton classes usually also derive from
// juce::DeletedAtShutdown; the destructor clears the static pointer so that a late call of
// getInstanceWithoutCreating() sees nothing instead of a deleted object.
template <typename T>
class Singleton
{
public:
    virtual ~Singleton()
    {
        // Compared through the base: the derived part is already gone here.
        if (instanceBase == this)
        {
            instance = nullptr;
            instanceBase = nullptr;
        }
    }

    static T* getInstance()
    {
        if (instance == nullptr)
        {
            instance = new T();
            instanceBase = instance;
        }
        return instance;
    }

    // For destructors and shut-down code: the instance if it exists, never a new one.
    static T* getInstanceWithoutCreating() noexcept { return instance; }

    // Test-only: deletes the instance so that the next getInstance() starts afresh.
    static void resetInstanceForTesting()
    {
        delete instance;
        instance = nullptr;
        instanceBase = nullptr;
    }

protected:
    Singleton() = default;

private:
    Singleton (const Singleton&) = delete;
    Singleton& operator= (const Singleton&) = delete;

    static inline T* instance = nullptr;
    static inline Singleton* instanceBase = nullptr;
};
