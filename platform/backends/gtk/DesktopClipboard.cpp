/*
 * Reads and writes the desktop clipboard's text through GTK. GetText requests the text
 * asynchronously, then turns the default main context until Received marks the shared Answer done
 * or a second passes. The side that finishes last deletes the Answer: GetText when the answer came
 * in time, Received when GetText gave up first.
 */
#include "platform/backends/gtk/DesktopClipboard.h"

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "platform/rtl/CodePage.h"

namespace backends::gtk {

namespace {

constexpr gint64 kAnswerWaitMicroseconds = 1000000;

// Outlives a wait that gave up: the late answer then frees it.
struct Answer {
    bool done = false;
    bool abandoned = false;
    std::optional<std::string> text;
};

void Received(GtkClipboard*, const gchar* text, gpointer data)
{
    auto* answer = static_cast<Answer*>(data);
    // GetText has already returned false, so nothing else will free this Answer.
    if (answer->abandoned) {
        delete answer;
        return;
    }
    answer->done = true;
    if (text)
        answer->text = text;
}

} // namespace

bool DesktopClipboard::GetText(rtl::UnicodeString& text)
{
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    auto* answer = new Answer;
    gtk_clipboard_request_text(clipboard, &Received, answer);
    const gint64 deadline = g_get_monotonic_time() + kAnswerWaitMicroseconds;
    GMainContext* context = g_main_context_default();
    // Sleeps one millisecond when no GTK event was pending, so the wait does not spin.
    while (!answer->done && g_get_monotonic_time() < deadline)
        if (!g_main_context_iteration(context, FALSE))
            g_usleep(1000);
    if (!answer->done) {
        answer->abandoned = true;
        return false;
    }
    const std::optional<std::string> received = std::move(answer->text);
    delete answer;
    // An empty optional means the owner answered with no text.
    if (!received)
        return false;
    text = rtl::FromUtf8(*received);
    return true;
}

void DesktopClipboard::SetText(const rtl::UnicodeString& text)
{
    const std::string utf8 = rtl::ToUtf8(text);
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8.c_str(), static_cast<gint>(utf8.size()));
}

} // namespace backends::gtk
