#pragma once
// The one way the Windows back-end includes the Windows headers. Their A/W
// name macros (DeleteFile, CopyFile, CreateDirectory, GetDriveType, LoadIcon)
// would otherwise rename the seam's methods of the same names in this file
// only; the back-end calls the W functions by their full names instead.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#undef CopyFile
#undef CreateDirectory
#undef DeleteFile
#undef GetDriveType
#undef LoadIcon
#undef interface
