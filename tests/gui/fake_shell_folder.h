// A shell folder whose answers a test chooses: the attributes it reports
// and whether it can name its items.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <cwchar>

namespace gui_test {

// Answers as one shell folder for every item it is asked about: the item lists passed in are
// ignored, and every method except the attribute and name lookups returns E_NOTIMPL.
class FakeShellFolder : public IShellFolder {
public:
    // The name is kept as a pointer, not copied, so the string must outlive the folder.
    FakeShellFolder(SFGAOF attributes, const wchar_t* name) : attributes_(attributes), name_(name) {}
    virtual ~FakeShellFolder() = default;

    // Lives on the test's stack: reference counts don't matter.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        // Only IUnknown and IShellFolder are answered; any other interface gets a null pointer and
        // E_NOINTERFACE.
        if (iid == IID_IUnknown || iid == IID_IShellFolder) {
            *object = static_cast<IShellFolder*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND, IBindCtx*, LPWSTR, ULONG*, PIDLIST_RELATIVE*,
                                               ULONG*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND, SHCONTF, IEnumIDList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BindToObject(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM, PCUIDLIST_RELATIVE, PCUIDLIST_RELATIVE) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND, REFIID, void**) override { return E_NOTIMPL; }
    // Clears from the caller's requested bits any that the folder was not given: asked for
    // SFGAO_FOLDER | SFGAO_FILESYSTEM with attributes_ SFGAO_FILESYSTEM, the caller gets
    // SFGAO_FILESYSTEM alone.
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT, PCUITEMID_CHILD_ARRAY, SFGAOF* inOut) override {
        *inOut &= attributes_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND, UINT, PCUITEMID_CHILD_ARRAY, REFIID, UINT*,
                                            void**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(PCUITEMID_CHILD, SHGDNF, STRRET* name) override {
        if (!name_) return E_FAIL;
        // The count includes the terminator, so a five-letter name takes (5 + 1) * 2 = 12 bytes.
        const std::size_t bytes = (std::wcslen(name_) + 1) * sizeof(wchar_t);
        name->uType = STRRET_WSTR;
        // STRRET_WSTR hands the string to the caller, who frees it with CoTaskMemFree, so it must
        // come from the COM allocator.
        name->pOleStr = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        if (!name->pOleStr) return E_OUTOFMEMORY;
        std::memcpy(name->pOleStr, name_, bytes);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND, PCUITEMID_CHILD, LPCWSTR, SHGDNF,
                                        PITEMID_CHILD*) override {
        return E_NOTIMPL;
    }

private:
    SFGAOF attributes_;
    const wchar_t* name_;  // null: the folder can't name its items
};

}  // namespace gui_test
