#include "runtime/ui/WindowOwners.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace rt {
namespace {

class NoOwners : public WindowOwners {
 public:
  void keepAbove(QWidget*, QWidget*) override {}
};

// On X the owner is the window the window is transient for (ICCCM); whether it is modal is a state the
// window manager keeps (EWMH), which a client changes by a message once the window is mapped. A window
// manager that has not taken the window in yet reads the message only after taking it in with the
// toolkit's state, as the message follows the toolkit's map request.
class X11Owners : public WindowOwners {
 public:
  explicit X11Owners(xcb_connection_t* connection)
      : c_(connection), state_(atom("_NET_WM_STATE")), modal_(atom("_NET_WM_STATE_MODAL")) {}

  void keepAbove(QWidget* window, QWidget* owner) override {
    const auto id = xcb_window_t(window->winId());
    const auto ownerId = xcb_window_t(owner->window()->winId());
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c_, xcb_get_geometry(c_, id), nullptr), &std::free);
    if (geometry && state_ && modal_) {
      xcb_client_message_event_t message{};
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = id;
      message.type = state_;
      message.data.data32[0] = 0;  // remove
      message.data.data32[1] = modal_;
      message.data.data32[3] = 1;  // asked by an application
      xcb_send_event(c_, 0, geometry->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&message));
    }
    xcb_flush(c_);
  }

 private:
  xcb_atom_t atom(const QByteArray& name) const {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, quint16(name.size()), name.constData()), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  }

  xcb_connection_t* c_;
  xcb_atom_t state_;
  xcb_atom_t modal_;
};

WindowOwners*& ownersInUse() {
  static WindowOwners* owners = nullptr;
  return owners;
}

WindowOwners& windowSystem() {
  static const std::unique_ptr<WindowOwners> owners = []() -> std::unique_ptr<WindowOwners> {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) return std::make_unique<X11Owners>(x11->connection());
    return std::make_unique<NoOwners>();
  }();
  return *owners;
}

}  // namespace

WindowOwners& WindowOwners::current() { return ownersInUse() ? *ownersInUse() : windowSystem(); }

void WindowOwners::use(WindowOwners* owners) { ownersInUse() = owners; }

}  // namespace rt
