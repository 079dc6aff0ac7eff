#pragma once
// COM for the shell objects: the apartment of one operation, owned interface
// pointers, and failures raised as PlatformError with the result code's text.
#include <string>

#include "win32/win32_api.h"

namespace veltrix::platform::win32 {

// Joins the calling thread to a single-threaded apartment for one operation
// and leaves it again, unless the thread already lives in another one.
class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT result_;
};

template <class T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (ptr_ != nullptr) ptr_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  T* operator->() const { return ptr_; }
  T* get() const { return ptr_; }
  void** out() { return reinterpret_cast<void**>(&ptr_); }

 private:
  T* ptr_ = nullptr;
};

// The text of an OLE failure: the system's message for the code, or
// "OLE error XXXXXXXX" when it has none.
std::string OleErrorText(HRESULT result);
// Throws PlatformError with OleErrorText when `result` is a failure.
void CheckOle(HRESULT result);

}  // namespace veltrix::platform::win32
