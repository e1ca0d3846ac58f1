// Counts the blocks of the shell allocator (CoTaskMemAlloc and the shell's
// own item-ID lists and strings) while registered with CoRegisterMallocSpy:
// a leak shows as blocks alive after work that should have freed them.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <unordered_set>

namespace gui_test {

// Keeps the address of every block of the shell allocator that is alive.
class LiveBlocks : public IMallocSpy {
  public:
    std::size_t live() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return blocks_.size();
    }
    long allocations() const { return allocations_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IMallocSpy) {
            *object = static_cast<IMallocSpy*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives as long as the process: reference counts don't matter.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T bytes) override { return bytes; }
    void* STDMETHODCALLTYPE PostAlloc(void* block) override {
        Add(block);
        ++allocations_;
        return block;
    }
    void* STDMETHODCALLTYPE PreFree(void* block, BOOL) override {
        Remove(block);
        return block;
    }
    void STDMETHODCALLTYPE PostFree(BOOL) override {}
    SIZE_T STDMETHODCALLTYPE PreRealloc(void* block, SIZE_T bytes, void** request, BOOL) override {
        Remove(block);
        *request = block;
        return bytes;
    }
    void* STDMETHODCALLTYPE PostRealloc(void* block, BOOL) override {
        Add(block);
        return block;
    }
    void* STDMETHODCALLTYPE PreGetSize(void* block, BOOL) override { return block; }
    SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T bytes, BOOL) override { return bytes; }
    void* STDMETHODCALLTYPE PreDidAlloc(void* block, BOOL) override { return block; }
    int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int actual) override { return actual; }
    void STDMETHODCALLTYPE PreHeapMinimize() override {}
    void STDMETHODCALLTYPE PostHeapMinimize() override {}

  private:
    void Add(void* block) {
        if (!block) return;
        const std::lock_guard<std::mutex> lock(mutex_);
        blocks_.insert(block);
    }
    void Remove(void* block) {
        const std::lock_guard<std::mutex> lock(mutex_);
        blocks_.erase(block);
    }

    std::mutex mutex_;
    std::unordered_set<void*> blocks_;
    std::atomic<long> allocations_{0};
};

}  // namespace gui_test
