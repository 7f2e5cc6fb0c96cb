#pragma once
// The main window by name, for the headers that only hold a reference to it.
namespace corvane::tarn {
class TfrmMain;
} // namespace corvane::tarn
