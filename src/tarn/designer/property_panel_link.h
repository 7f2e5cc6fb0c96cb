#pragma once
// The three operations the design window needs from the property panel. The
// panel registers a factory here; until one is registered the design window
// talks to a panel that shows nothing.
#include "tarn/shell/main_window_fwd.h"
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace corvane {
class FormComponent;
} // namespace corvane

class TfrmDesignClassic;

class PropertyPanel {
public:
    virtual ~PropertyPanel() = default;
    // Empties the panel.
    virtual void ClearProperties() {}
    // Shows the rows of a control, or of the menu window itself for none.
    virtual void ShowProperties(corvane::FormComponent* control) { (void)control; }
    // Shows the rows that several controls share; a change applies to all.
    virtual void ShowControls(const std::vector<corvane::FormComponent*>& controls) { (void)controls; }
    // Writes a row's text and runs its apply handler.
    virtual void SetPropertyText(const QString& row, const QString& text)
    {
        (void)row;
        (void)text;
    }
};

// Makes the panel of a design window; the main window may be null (tests).
using PropertyPanelFactory = std::function<std::unique_ptr<PropertyPanel>(TfrmMain* main, TfrmDesignClassic& window)>;

namespace PropertyPanels {
// Registers (or, with an empty factory, removes) the panel's factory.
void Register(PropertyPanelFactory factory);
// Whether a factory is registered.
bool Registered();
// The registered panel for a design window, or one that shows nothing.
std::unique_ptr<PropertyPanel> Create(TfrmMain* main, TfrmDesignClassic& window);
} // namespace PropertyPanels
