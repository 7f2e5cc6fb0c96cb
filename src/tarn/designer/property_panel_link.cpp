/*
 * Keeps one factory in a function-local static, built on first use; Create falls back to the
 * do-nothing base panel when none is registered or the factory returns null.
 */
#include "tarn/designer/property_panel_link.h"

namespace {
PropertyPanelFactory& Factory()
{
    static PropertyPanelFactory factory;
    return factory;
}
} // namespace

void PropertyPanels::Register(PropertyPanelFactory factory) { Factory() = std::move(factory); }

bool PropertyPanels::Registered() { return bool(Factory()); }

std::unique_ptr<PropertyPanel> PropertyPanels::Create(TfrmMain* main, TfrmDesignClassic& window)
{
    if (Factory())
        if (auto panel = Factory()(main, window))
            return panel;
    return std::make_unique<PropertyPanel>();
}
