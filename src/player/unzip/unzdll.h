/* "UnzDll.dll": the disc menu player's zip library.
 *
 * Open an archive, look at its entries, extract them all into a folder. Every
 * entry is checked before anything is written (names stay inside the folder,
 * sizes, checksums, at most 4 GiB and a ratio of 1000:1); a failed extraction
 * removes what it wrote. Strings are UTF-16 (wchar_t). Usable from C. */
#ifndef CORVANE_UNZDLL_H
#define CORVANE_UNZDLL_H

#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef UNZDLL_BUILD
#define UNZ_API __declspec(dllexport) __stdcall
#else
#define UNZ_API __declspec(dllimport) __stdcall
#endif

typedef struct UnzArchive UnzArchive;

/* Opens and checks an archive; null on failure (UnzLastError(NULL, ...)). */
typedef UnzArchive*(__stdcall* UnzOpenProc)(const wchar_t* path);
/* Number of entries (folders included), or -1 for a null handle. */
typedef int(__stdcall* UnzEntryCountProc)(UnzArchive* archive);
/* Copies the name of entry index ("\\" between parts) into buffer when it
 * fits with its terminating zero; returns the name's length in characters
 * (without the zero), or -1 for a bad index. */
typedef int(__stdcall* UnzEntryNameProc)(UnzArchive* archive, int index, wchar_t* buffer, int size);
/* 1 when entry index is a folder, 0 when a file, -1 for a bad index. */
typedef int(__stdcall* UnzEntryIsFolderProc)(UnzArchive* archive, int index);
/* Extracts every entry into folder (which must exist); 1 on success, 0 on
 * failure, with nothing of this extraction left behind. */
typedef int(__stdcall* UnzExtractAllProc)(UnzArchive* archive, const wchar_t* folder);
/* Copies the sentence saying why the last call on archive failed (or, for a
 * null archive, why the last UnzOpen failed); same return as
 * UnzEntryName. */
typedef int(__stdcall* UnzLastErrorProc)(UnzArchive* archive, wchar_t* buffer, int size);
typedef void(__stdcall* UnzCloseProc)(UnzArchive* archive);

UnzArchive* UNZ_API UnzOpen(const wchar_t* path);
int UNZ_API UnzEntryCount(UnzArchive* archive);
int UNZ_API UnzEntryName(UnzArchive* archive, int index, wchar_t* buffer, int size);
int UNZ_API UnzEntryIsFolder(UnzArchive* archive, int index);
int UNZ_API UnzExtractAll(UnzArchive* archive, const wchar_t* folder);
int UNZ_API UnzLastError(UnzArchive* archive, wchar_t* buffer, int size);
void UNZ_API UnzClose(UnzArchive* archive);

#ifdef __cplusplus
}
#endif

#endif
