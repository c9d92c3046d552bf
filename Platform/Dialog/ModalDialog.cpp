#include "Platform/Dialog/ModalDialog.h"

#include "Platform/Dialog/DialogHandler.h"
#include "Platform/Dialog/DialogModel.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <map>
#include <string>

namespace Vellamorph::Platform {

namespace {

constexpr int32_t kCancelId = 2;

DialogShownHook g_shownHook;

// Dialog units to pixels for an 8-point dialog font at 96 dpi (base units 6 x 13 pixels).
int ToPixelsX(int32_t units) { return units * 6 / 4; }
int ToPixelsY(int32_t units) { return units * 13 / 8; }

// One open GTK dialog: the widgets by control id, mirrored from and into the model.
class GtkDialog {
public:
    GtkDialog(const DialogTemplate& dialogTemplate, DialogHandler& handler) : m_model(dialogTemplate), m_handler(handler)
    {
    }

    int32_t Run()
    {
        Build();
        m_handler.OnInit(m_model);
        Sync();
        if (m_model.HasEnded())
            return Finish();
        gtk_widget_show_all(m_window);
        if (g_shownHook)
            g_idle_add(&GtkDialog::OnIdleHook, this);
        m_loop = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(m_loop);
        g_main_loop_unref(m_loop);
        m_loop = nullptr;
        return Finish();
    }

private:
    int32_t Finish()
    {
        gtk_widget_destroy(m_window);
        m_window = nullptr;
        while (gtk_events_pending())
            gtk_main_iteration();
        return m_model.GetEndCode();
    }

    // The template's font, and controls tight enough for its dialog-unit rectangles. The
    // provider is screen-wide: dialogs are the only GTK windows of the process.
    static void ApplyStyle(const DialogTemplate& t)
    {
        const std::string css = "* { font-family: \"" + t.font + "\", sans-serif; font-size: " +
                                std::to_string(t.fontSize > 0 ? t.fontSize : 8) +
                                "pt; }\n"
                                "button, combobox button { min-height: 0; padding: 2px 6px; }\n"
                                "checkbutton { padding: 0; }\n";
        GtkCssProvider* provider = gtk_css_provider_new();
        if (gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr))
            gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                                      GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_unref(provider);
    }

    void Build()
    {
        const DialogTemplate& t = m_model.GetTemplate();
        ApplyStyle(t);
        m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_modal(GTK_WINDOW(m_window), TRUE);
        gtk_window_set_type_hint(GTK_WINDOW(m_window), GDK_WINDOW_TYPE_HINT_DIALOG);
        gtk_window_set_resizable(GTK_WINDOW(m_window), FALSE);
        gtk_window_set_position(GTK_WINDOW(m_window), GTK_WIN_POS_CENTER);
        gtk_window_set_default_size(GTK_WINDOW(m_window), ToPixelsX(t.width), ToPixelsY(t.height));
        g_signal_connect(m_window, "delete-event", G_CALLBACK(&GtkDialog::OnDelete), this);
        g_signal_connect(m_window, "key-press-event", G_CALLBACK(&GtkDialog::OnKey), this);

        GtkWidget* fixed = gtk_fixed_new();
        gtk_widget_set_size_request(fixed, ToPixelsX(t.width), ToPixelsY(t.height));
        gtk_container_add(GTK_CONTAINER(m_window), fixed);

        for (const DialogControl& c : t.controls) {
            const std::string text = DialogDisplayText(c.text);
            GtkWidget* widget = nullptr;
            int height = ToPixelsY(c.height);
            switch (c.kind) {
            case DialogControlKind::GroupBox:
                widget = gtk_frame_new(text.c_str());
                break;
            case DialogControlKind::Label:
                widget = gtk_label_new(text.c_str());
                gtk_label_set_xalign(GTK_LABEL(widget), 0.0f);
                break;
            case DialogControlKind::DropDownList:
                widget = gtk_combo_box_text_new();
                height = -1;  // the resource height includes the opened list
                g_signal_connect(widget, "changed", G_CALLBACK(&GtkDialog::OnComboChanged), this);
                break;
            case DialogControlKind::CheckBox:
                widget = gtk_check_button_new_with_label(text.c_str());
                g_signal_connect(widget, "toggled", G_CALLBACK(&GtkDialog::OnClicked), this);
                break;
            case DialogControlKind::PushButton:
            case DialogControlKind::DefaultPushButton:
                widget = gtk_button_new_with_label(text.c_str());
                g_signal_connect(widget, "clicked", G_CALLBACK(&GtkDialog::OnClicked), this);
                break;
            }
            gtk_widget_set_size_request(widget, ToPixelsX(c.width), height);
            gtk_fixed_put(GTK_FIXED(fixed), widget, ToPixelsX(c.x), ToPixelsY(c.y));
            if (c.kind == DialogControlKind::DefaultPushButton) {
                gtk_widget_set_can_default(widget, TRUE);
                gtk_window_set_default(GTK_WINDOW(m_window), widget);
            }
            if (c.id >= 0) {
                g_object_set_data(G_OBJECT(widget), "control-id", GINT_TO_POINTER(c.id));
                m_widgets[c.id] = {widget, c.kind};
            }
        }
    }

    // Shows the model: caption, list contents and selection, check marks, enabled flags.
    void Sync()
    {
        m_syncing = true;
        gtk_window_set_title(GTK_WINDOW(m_window), m_model.GetTitle().c_str());
        for (auto& [id, entry] : m_widgets) {
            gtk_widget_set_sensitive(entry.widget, m_model.IsEnabled(id));
            if (entry.kind == DialogControlKind::CheckBox) {
                gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(entry.widget), m_model.IsChecked(id));
            } else if (entry.kind == DialogControlKind::DropDownList) {
                auto* combo = GTK_COMBO_BOX_TEXT(entry.widget);
                const int32_t count = m_model.GetListCount(id);
                if (count != entry.shownItems) {
                    gtk_combo_box_text_remove_all(combo);
                    for (int32_t i = 0; i < count; ++i)
                        gtk_combo_box_text_append_text(combo, m_model.GetListItem(id, i).c_str());
                    entry.shownItems = count;
                }
                gtk_combo_box_set_active(GTK_COMBO_BOX(combo), m_model.GetListSelection(id));
            }
        }
        m_syncing = false;
    }

    void Command(int32_t id)
    {
        m_handler.OnCommand(m_model, id);
        if (m_window)
            Sync();
        if (m_model.HasEnded() && m_loop)
            g_main_loop_quit(m_loop);
    }

    static int32_t IdOf(GtkWidget* widget) { return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "control-id")); }

    static void OnClicked(GtkWidget* widget, gpointer data)
    {
        auto* self = static_cast<GtkDialog*>(data);
        if (self->m_syncing)
            return;
        const int32_t id = IdOf(widget);
        if (GTK_IS_CHECK_BUTTON(widget))
            self->m_model.SetChecked(id, gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)));
        self->Command(id);
    }

    static void OnComboChanged(GtkWidget* widget, gpointer data)
    {
        auto* self = static_cast<GtkDialog*>(data);
        if (!self->m_syncing)
            self->m_model.SetListSelection(IdOf(widget), gtk_combo_box_get_active(GTK_COMBO_BOX(widget)));
    }

    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data)
    {
        static_cast<GtkDialog*>(data)->Command(kCancelId);
        return TRUE;  // the window goes when the dialog ends, not before
    }

    static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data)
    {
        if (event->keyval != GDK_KEY_Escape)
            return FALSE;
        static_cast<GtkDialog*>(data)->Command(kCancelId);
        return TRUE;
    }

    static gboolean OnIdleHook(gpointer data)
    {
        auto* self = static_cast<GtkDialog*>(data);
        if (!g_shownHook || self->m_model.HasEnded())
            return G_SOURCE_REMOVE;
        const int32_t id = g_shownHook(self->m_model);
        auto it = self->m_widgets.find(id);
        if (id == 0 || it == self->m_widgets.end())
            return G_SOURCE_REMOVE;
        gtk_button_clicked(GTK_BUTTON(it->second.widget));
        return self->m_model.HasEnded() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
    }

    struct Entry {
        GtkWidget* widget = nullptr;
        DialogControlKind kind = DialogControlKind::Label;
        int32_t shownItems = 0;
    };

    DialogModel m_model;
    DialogHandler& m_handler;
    GtkWidget* m_window = nullptr;
    GMainLoop* m_loop = nullptr;
    std::map<int32_t, Entry> m_widgets;
    bool m_syncing = false;
};

} // namespace

bool CanShowDialogWindow()
{
    static bool opened = false;
    if (opened)
        return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        return false;
    opened = gtk_init_check(nullptr, nullptr) != FALSE;
    return opened;
}

int32_t AnswerDialogWithoutWindow(const DialogTemplate& dialogTemplate, DialogHandler& handler, int32_t buttonId)
{
    DialogModel model(dialogTemplate);
    handler.OnInit(model);
    if (!model.HasEnded())
        handler.OnCommand(model, buttonId);
    return model.HasEnded() ? model.GetEndCode() : 0;
}

int32_t ShowDialogWindow(const DialogTemplate& dialogTemplate, DialogHandler& handler)
{
    if (!CanShowDialogWindow())
        return 0;
    GtkDialog dialog(dialogTemplate, handler);
    return dialog.Run();
}

void SetDialogShownHook(DialogShownHook hook) { g_shownHook = std::move(hook); }

} // namespace Vellamorph::Platform
