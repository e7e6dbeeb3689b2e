/*
 * Implements the two exported entry points. Each creates a new plug-in object and hands its single
 * reference to the host, running its body inside GuardSlot under the export's name.
 */
#include "module/module_export.h"

#include <utility>

#include "module/com_ref.h"
#include "module/current_plugin.h"
#include "module/slot_guard.h"
#include "module/visual_plugin.h"

extern "C" void VF_STDCALL AIMP_QueryVisual(aimp::IVisualPlugin** plugin) {
  vf::GuardSlot("AIMP_QueryVisual", [&] {
    if (plugin == nullptr) return;
    auto created = vf::MakeComObject<vf::TAIMP2Visual>();
    // The host's variable may hold an earlier object, which goes once the new one is stored.
    const auto previous =
        vf::TComRef<aimp::IVisualPlugin>::Adopt(std::exchange(*plugin, created.Detach()));
  });
}

extern "C" aimp::HResult VF_STDCALL AIMPPluginGetHeader(aimp::IAIMPPlugin** header) {
  return vf::GuardSlot("AIMPPluginGetHeader", aimp::kFail, [&] {
    if (header == nullptr) return aimp::kPointer;
    *header = nullptr;
    *header = vf::MakeComObject<vf::TCurrentPlugin>().Detach();
    return aimp::kOk;
  });
}
