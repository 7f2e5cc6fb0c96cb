#pragma once
// The cipher settings of the links file "App.dll" and the web commands that
// open its addresses.
#include <QString>

#include <string>

class QSettings;

namespace corvane::tarn {

struct LinksCipher {
    std::string Key = "kwr3tmubz";
    std::string IV = "pqm839w";
};

// "Links/Key" and "Links/IV" of the given settings, with the shipped values
// when unset; whoever ships another "App.dll" sets them.
LinksCipher ReadLinksCipher(const QSettings& settings);

// The addresses of the links file the web commands open.
enum class WebLink { News, Software, Forums, SupportOnLine, BetaSupportOnLine, Homepage };

// Loads programFolder + "App.dll" and opens the link's address through the
// desktop. A failed load does nothing visible. True when an address was
// handed to the desktop.
bool OpenWebLink(const QString& programFolder, WebLink link, const LinksCipher& cipher);

} // namespace corvane::tarn
