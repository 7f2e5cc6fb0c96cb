#pragma once
// The file association's store over QSettings: on Windows the registry's
// classes root in native format.
#include "core/auxiliary/file_association.h"

class QSettings;

namespace corvane::tarn {

class RegistryAssociationStore : public corvane::AssociationStore {
public:
    // The settings are addressed with backslash key paths below their root.
    explicit RegistryAssociationStore(QSettings& settings) : Settings_(settings) {}

    void DeleteKey(const std::string& key) override;
    bool WriteDefaultValue(const std::string& key, const std::string& value) override;
    bool Flush() override;

private:
    QSettings& Settings_;
};

// Registers ".cdprj" for the running program, silently: in the classes root
// of the registry on Windows, in the user's data folder ($XDG_DATA_HOME, by
// default ~/.local/share) elsewhere. Called at every start, so a moved
// program is registered afresh. Where the desktop keeps caches of the
// registered files, they are refreshed after a change unless refreshCaches is
// false. False when the work did not complete.
bool RegisterFileAssociation(bool refreshCaches = true);

} // namespace corvane::tarn
