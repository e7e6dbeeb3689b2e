// The plug-in for Audacious' GTK 2 interface: the fans in a drawing area of the player's window.
#include <gtk/gtk.h>

#include <libaudcore/runtime.h>

#include "players/audacious/fan_plugin.h"

namespace audacious_plugin {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"  // as FanPlugin
class GtkFanPlugin final : public FanPlugin {
 public:
  GtkFanPlugin() : FanPlugin(PluginGLibOnly) {}
  void* get_gtk_widget() override;

 private:
  static gboolean Exposed(GtkWidget* area, GdkEventExpose*, gpointer self);
  static void Allocated(GtkWidget*, GtkAllocation* allocation, gpointer self);
  static gboolean Pressed(GtkWidget*, GdkEventButton* event, gpointer self);
  static void Destroyed(GtkWidget*, gpointer self);

  int FShownX = -1, FShownY = -1, FShownWidth = -1, FShownHeight = -1;
};
#pragma GCC diagnostic pop

void* GtkFanPlugin::get_gtk_widget() {
  FanVisualisation* fans = Fans();
  if (fans == nullptr) return nullptr;
  GtkWidget* area = gtk_drawing_area_new();
  // Every exposed pixel is painted opaque from the picture: no buffer between it and the window.
  gtk_widget_set_double_buffered(area, FALSE);
  gtk_widget_set_app_paintable(area, TRUE);
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(area, "expose-event", G_CALLBACK(Exposed), this);
  g_signal_connect(area, "size-allocate", G_CALLBACK(Allocated), this);
  g_signal_connect(area, "button-press-event", G_CALLBACK(Pressed), this);
  g_signal_connect(area, "destroy", G_CALLBACK(Destroyed), this);
  fans->OnPicture(area, [area](FanVisualisation::Changed changed) {
    // Only what changed goes to the X server: the fans' squares while they turn.
    if (changed.empty()) gtk_widget_queue_draw(area);
    for (const platform::Rect& r : changed)
      gtk_widget_queue_draw_area(area, r.Left, r.Top, r.Width(), r.Height());
  });
  return area;
}

gboolean GtkFanPlugin::Exposed(GtkWidget* area, GdkEventExpose* event, gpointer self) {
  auto* plugin = static_cast<GtkFanPlugin*>(self);
  if (plugin->Fans() == nullptr) return FALSE;
  const platform::PixelBuffer& picture = plugin->Fans()->Picture();
  GdkWindow* window = gtk_widget_get_window(area);
  cairo_t* cr = gdk_cairo_create(window);
  // The picture is painted where the window must show it anew, and nowhere else.
  gdk_cairo_region(cr, event->region);
  cairo_clip(cr);
  if (!picture.Empty() &&
      picture.Stride() == cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, picture.Width())) {
    // Our pixels lie as cairo's 32-bit RGB does on a little-endian machine: blue, green, red,
    // unused.
    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<platform::Pixel32*>(picture.Row(0)));
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_RGB24, picture.Width(),
                                            picture.Height(), static_cast<int>(picture.Stride()));
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
  }
  cairo_destroy(cr);

  // Where the fans show on the screen, in the player's log: a click there opens their options.
  int x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  const int width = picture.Width(), height = picture.Height();
  if (x != plugin->FShownX || y != plugin->FShownY || width != plugin->FShownWidth ||
      height != plugin->FShownHeight) {
    plugin->FShownX = x, plugin->FShownY = y;
    plugin->FShownWidth = width, plugin->FShownHeight = height;
    AUDINFO("Vindelux Fan: area %dx%d at %d,%d\n", width, height, x, y);
  }
  return TRUE;
}

void GtkFanPlugin::Allocated(GtkWidget*, GtkAllocation* allocation, gpointer self) {
  auto* plugin = static_cast<GtkFanPlugin*>(self);
  if (plugin->Fans() != nullptr) plugin->Fans()->SetArea(allocation->width, allocation->height);
}

gboolean GtkFanPlugin::Pressed(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* plugin = static_cast<GtkFanPlugin*>(self);
  if (event->type != GDK_BUTTON_PRESS || event->button != 1 || plugin->Fans() == nullptr)
    return FALSE;
  plugin->Fans()->Click(static_cast<int>(event->x), static_cast<int>(event->y));
  return TRUE;
}

void GtkFanPlugin::Destroyed(GtkWidget* area, gpointer self) {
  auto* plugin = static_cast<GtkFanPlugin*>(self);
  plugin->FShownX = plugin->FShownY = plugin->FShownWidth = plugin->FShownHeight = -1;
  if (plugin->Fans() != nullptr) plugin->Fans()->ViewGone(area);
}

}  // namespace audacious_plugin

// The one symbol Audacious looks up; it refuses the plug-in when the header's API number is not
// one it speaks, before calling anything in it.
__attribute__((visibility("default"))) audacious_plugin::GtkFanPlugin aud_plugin_instance;
