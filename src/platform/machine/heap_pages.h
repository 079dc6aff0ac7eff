#pragma once
// Large pages for the program's heap.
//
// A fresh page of memory costs far more on a virtual machine than the work
// that first fills it: a page read through the command-line driver touched
// ninety new heap pages, and the window hundreds more before its first frame.
// Backed by 2 MB pages where the system offers them, the heap takes one
// fault for each 2 MB instead.

namespace veltrix::machine {

// Call once, before the program's own static objects allocate (from a
// constructor of priority 101 in the program's main file). Does nothing where
// the C library's heap or the system does not allow it, and changes nothing
// the program sees besides speed.
void PreferLargeHeapPages();

// True once PreferLargeHeapPages has advised the heap for large pages.
bool HeapHasLargePages();

}  // namespace veltrix::machine
