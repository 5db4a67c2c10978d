// A notification server for tests: owns org.freedesktop.Notifications on the session bus and
// writes each notification it is sent as one JSON line, then exits after the count asked for.
//   luvora-notification-sink OUT.jsonl COUNT [READY_FILE]
// READY_FILE is created once the name is owned; the server gives up after 20 s.
#include <gio/gio.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Stands in for the desktop's notification service so that a test can read back what a program
// sent. main registers an object with this interface, takes the bus name and runs a GLib main
// loop, from which OnCall answers each method call. OnCall appends each notification to the output
// file and stops the loop once enough have come; a timer stops the same loop if they do not. The
// Sink in main carries the state between them, and its count decides the exit code.
constexpr const char* kInterface = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
</node>)";

// Lives on main's stack and reaches OnCall as a plain pointer, so it must outlast the main loop.
struct Sink {
    std::string out;
    int wanted = 1;
    int received = 0;
    std::string ready;
    GMainLoop* loop = nullptr;
};

// Gives an empty string when the hint is missing or is not a string. "&s" only borrows the text
// from hints, so it is copied into the result before the caller releases them.
std::string HintText(GVariant* hints, const char* key) {
    const gchar* text = nullptr;
    return g_variant_lookup(hints, key, "&s", &text) && text ? text : "";
}

// GDBus checks the arguments against the registered interface before calling this, so the format
// below can rely on their types. Each branch answers the invocation exactly once; without an
// answer the caller would wait until its timeout.
void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    Sink& sink = *static_cast<Sink*>(data);
    const std::string name = method;
    if (name == "Notify") {
        const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        guint32 replaces = 0;
        GVariant* actions = nullptr;
        GVariant* hints = nullptr;
        gint32 timeout = 0;
        // The "&s" strings point into parameters and must not be freed, while "@as" and "@a{sv}"
        // hand over references that are released below. The replaced id and the timeout are read
        // only because the format has to cover the whole tuple.
        g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions,
                      &hints, &timeout);
        nlohmann::json line{{"app", app},
                            {"icon", icon},
                            {"summary", summary},
                            {"body", body},
                            {"image-path", HintText(hints, "image-path")},
                            {"category", HintText(hints, "category")},
                            {"desktop-entry", HintText(hints, "desktop-entry")}};
        g_variant_unref(actions);
        g_variant_unref(hints);
        // The temporary stream closes at the end of this statement, so the line is in the file
        // before the sender gets its reply. Append mode keeps earlier lines.
        std::ofstream(sink.out, std::ios::app) << line.dump() << "\n";
        ++sink.received;
        // The running count doubles as the notification id: the first gets 1, the second 2, so 0
        // is not handed out.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", guint32(sink.received)));
        // The loop stops only after this callback returns. With COUNT 2, the first notification
        // leaves it running and the second ends it.
        if (sink.received >= sink.wanted) g_main_loop_quit(sink.loop);
    } else if (name == "GetCapabilities") {
        const gchar* capabilities[] = {"body", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
    } else if (name == "GetServerInformation") {
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(ssss)", "sink", "luvora", "1", "1.2"));
    } else {
        // CloseNotification is the one method left, and it returns no values.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
}

}  // namespace

// Returns 2 for missing arguments, 1 when the bus or the name cannot be had or too few
// notifications came, and 0 once the wanted count is reached.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.jsonl COUNT [READY_FILE]\n", argv[0]);
        return 2;
    }
    Sink sink;
    sink.out = argv[1];
    sink.wanted = std::atoi(argv[2]);
    if (argc > 3) sink.ready = argv[3];
    sink.loop = g_main_loop_new(nullptr, false);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};

    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "notification sink: no session bus: %s\n", error->message);
        return 1;
    }
    // Registered before the name is requested, so a client that sees the name owned also finds the
    // object behind it.
    g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", node->interfaces[0], &vtable,
                                      &sink, nullptr, &error);
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    // Stays 0 when the call itself fails, so that case and a name owned by someone else both take
    // the error exit below.
    guint32 result = 0;
    if (reply) g_variant_get(reply, "(u)", &result);
    if (result != 1) {  // 1: now the primary owner
        std::fprintf(stderr, "notification sink: cannot own org.freedesktop.Notifications\n");
        return 1;
    }
    g_variant_unref(reply);
    // Calls arriving between this point and g_main_loop_run wait in the queue until the loop
    // handles them.
    if (!sink.ready.empty()) std::ofstream(sink.ready) << "ready\n";
    // Quits the loop rather than the process, so the flush and cleanup below still run.
    // G_SOURCE_REMOVE makes the timer fire once.
    g_timeout_add_seconds(
        20, [](gpointer loop) { return g_main_loop_quit(static_cast<GMainLoop*>(loop)), G_SOURCE_REMOVE; },
        sink.loop);
    g_main_loop_run(sink.loop);
    // The last reply may still sit in the connection's queue: the client waits for it.
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    g_object_unref(bus);
    // The loop ends the same way for a full count and for the timeout, so the count tells them
    // apart.
    return sink.received >= sink.wanted ? 0 : 1;
}
