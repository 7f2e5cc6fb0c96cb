// Our declarations of the documented C interface of "UNRAR.dll" (stdcall in
// 32-bit programs, byte-packed structures), used by the player and by its test
// double, in 32-bit and 64-bit builds.
#pragma once

#include <windows.h>

#include <cstddef>

namespace corvane::unrar {

typedef int(CALLBACK* Callback)(UINT message, LPARAM user, LPARAM p1, LPARAM p2);

#pragma pack(push, 1)
struct OpenArchiveDataEx {
    char* ArcName;
    wchar_t* ArcNameW;
    unsigned int OpenMode;
    unsigned int OpenResult;
    char* CmtBuf;
    unsigned int CmtBufSize;
    unsigned int CmtSize;
    unsigned int CmtState;
    unsigned int Flags;
    Callback Callback;
    LPARAM UserData;
    unsigned int OpFlags;
    wchar_t* CmtBufW;
    unsigned int Reserved[25];
    // Older releases declare Reserved[32] right after Flags: room for that too.
    unsigned int Spare[3];
};

struct HeaderDataEx {
    char ArcName[1024];
    wchar_t ArcNameW[1024];
    char FileName[1024];
    wchar_t FileNameW[1024];
    unsigned int Flags;
    unsigned int PackSize;
    unsigned int PackSizeHigh;
    unsigned int UnpSize;
    unsigned int UnpSizeHigh;
    unsigned int HostOS;
    unsigned int FileCRC;
    unsigned int FileTime;
    unsigned int UnpVer;
    unsigned int Method;
    unsigned int FileAttr;
    char* CmtBuf;
    unsigned int CmtBufSize;
    unsigned int CmtSize;
    unsigned int CmtState;
    unsigned int Reserved[1024];
};
#pragma pack(pop)

// The library exists for 32-bit programs (the shipped player) and for 64-bit
// ones (the player's 64-bit test build): same fields and packing, pointers and
// LPARAM of the program's width. The reserved areas keep the documented sizes.
static_assert(sizeof(wchar_t) == 2 && sizeof(unsigned int) == 4);
static_assert(sizeof(void*) == 4 || sizeof(void*) == 8, "UNRAR.dll exists for 32-bit and 64-bit Windows only");
static_assert(sizeof(LPARAM) == sizeof(void*) && sizeof(Callback) == sizeof(void*));
#if defined(_WIN64)
static_assert(offsetof(OpenArchiveDataEx, Flags) == 44 && offsetof(OpenArchiveDataEx, Reserved) == 76);
// Callback, UserData, OpFlags, CmtBufW and Reserved[25] fill exactly the
// Reserved[32] of older releases; Spare adds room that the library never sees.
static_assert(offsetof(OpenArchiveDataEx, Spare) == 48 + 32 * 4);
static_assert(offsetof(HeaderDataEx, Flags) == 6144 && offsetof(HeaderDataEx, CmtBuf) == 6188);
static_assert(sizeof(HeaderDataEx) == 6208 + 1024 * 4);
#else
static_assert(offsetof(OpenArchiveDataEx, Flags) == 32 && offsetof(OpenArchiveDataEx, Reserved) == 52);
static_assert(sizeof(OpenArchiveDataEx) == 36 + 32 * 4);
static_assert(offsetof(HeaderDataEx, Flags) == 6144 && offsetof(HeaderDataEx, CmtBuf) == 6188);
static_assert(sizeof(HeaderDataEx) == 6204 + 1024 * 4);
#endif

typedef HANDLE(WINAPI* OpenArchiveExProc)(OpenArchiveDataEx* data);
typedef int(WINAPI* ReadHeaderExProc)(HANDLE archive, HeaderDataEx* header);
typedef int(WINAPI* ProcessFileWProc)(HANDLE archive, int operation, wchar_t* destFolder, wchar_t* destName);
typedef int(WINAPI* CloseArchiveProc)(HANDLE archive);
typedef int(WINAPI* GetDllVersionProc)();

enum : unsigned int { OpenList = 0, OpenExtract = 1 };
enum : int { Skip = 0, Test = 1, Extract = 2 };

enum : int {
    Success = 0,
    EndArchive = 10,
    NoMemory = 11,
    BadData = 12,
    BadArchive = 13,
    UnknownFormat = 14,
    OpenError = 15,
    CreateError = 16,
    CloseError = 17,
    ReadError = 18,
    WriteError = 19,
    SmallBuffer = 20,
    UnknownError = 21,
    MissingPassword = 22,
    ReferenceError = 23,
    BadPassword = 24,
};

// Header flags.
enum : unsigned int { SplitBefore = 0x01, SplitAfter = 0x02, Encrypted = 0x04, Folder = 0x20 };

// Callback messages: a volume change and a password request come in narrow
// and wide forms; the rest report data.
enum : UINT { ChangeVolume = 0, ProcessData = 1, NeedPassword = 2, ChangeVolumeW = 3, NeedPasswordW = 4 };

}  // namespace corvane::unrar
