// The desktop's settings as its settings manager publishes them: the property's bytes read without trusting
// them, and the double-click time read from a manager on the test's X server.
#include "platform/ui/XSettings.h"
#include "platform/ui/qt/X11Atom.h"
#include "platform/ui/qt/X11DesktopSettings.h"

#include <QtEndian>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

// An XSETTINGS property in the byte order asked for, built a setting at a time.
class TProperty {
public:
  explicit TProperty(bool mostFirst) : fMost(mostFirst) {
    fBytes.append(char(mostFirst ? 1 : 0)).append(3, '\0');
    Card32(7); // serial
    Card32(0); // the number of settings, counted below
  }
  TProperty& Integer(const QByteArray& name, qint32 value) {
    Head(0, name);
    Card32(quint32(value));
    return Count();
  }
  TProperty& String(const QByteArray& name, const QByteArray& value) {
    Head(1, name);
    Card32(quint32(value.size()));
    fBytes.append(value).append(Pad(value.size()), '\0');
    return Count();
  }
  TProperty& Color(const QByteArray& name) {
    Head(2, name);
    fBytes.append(8, '\x7f');
    return Count();
  }
  // The count the header claims, whatever follows.
  TProperty& Claim(quint32 count) {
    Put(8, count);
    return *this;
  }
  QByteArray Bytes() const { return fBytes; }

private:
  static qsizetype Pad(qsizetype n) { return (4 - n % 4) % 4; }
  void Head(char type, const QByteArray& name) {
    fBytes.append(type).append('\0');
    const quint16 length = fMost ? qToBigEndian(quint16(name.size())) : qToLittleEndian(quint16(name.size()));
    fBytes.append(reinterpret_cast<const char*>(&length), 2);
    fBytes.append(name).append(Pad(name.size()), '\0');
    Card32(1); // the serial of its last change
  }
  void Card32(quint32 v) {
    fBytes.append(4, '\0');
    Put(fBytes.size() - 4, v);
  }
  void Put(qsizetype at, quint32 v) {
    const quint32 raw = fMost ? qToBigEndian(v) : qToLittleEndian(v);
    std::memcpy(fBytes.data() + at, &raw, 4);
  }
  TProperty& Count() { return Claim(++fCount); }

  bool fMost;
  QByteArray fBytes;
  quint32 fCount = 0;
};

const QByteArray kDoubleClick = "Net/DoubleClickTime";

TEST(XSettings, TheIntegerOfTheNameIsReadWhateverComesBeforeIt) {
  for (const bool mostFirst : {false, true}) {
    SCOPED_TRACE(mostFirst ? "most significant byte first" : "least significant byte first");
    const QByteArray full = TProperty(mostFirst)
                                .String("Net/ThemeName", "Adwaita")
                                .Color("Gtk/Colour")
                                .Integer("Net/DoubleClickDistance", 5) // a decoy: all but the name's end
                                .Integer(kDoubleClick, 600)
                                .Bytes();
    EXPECT_EQ(XSettingsInteger(full, kDoubleClick), 600);
    EXPECT_EQ(XSettingsInteger(full, "Net/DoubleClick"), std::nullopt);
    EXPECT_EQ(XSettingsInteger(TProperty(mostFirst).Integer(kDoubleClick, -1).Bytes(), kDoubleClick), -1);
    // Cut anywhere, the bytes give nothing, and nothing is read past them.
    for (qsizetype size = 0; size < full.size(); ++size)
      EXPECT_EQ(XSettingsInteger(full.left(size), kDoubleClick), std::nullopt) << size;
  }
}

TEST(XSettings, MalformedPropertiesGiveNothing) {
  const QByteArray good = TProperty(false).Integer(kDoubleClick, 400).Bytes();
  QByteArray order = good, type = good;
  order[0] = 2;
  type[12] = 3;
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"an unknown byte order", order},
      {"an unknown setting type", type},
      {"more settings claimed than there are", TProperty(false).String("a", "b").Claim(0xFFFFFFFF).Bytes()},
      {"a string longer than the bytes", TProperty(false).String("a", "b").Bytes().replace(24, 4, "\xff\xff\xff\x7f")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(XSettingsInteger(c.bytes, kDoubleClick), std::nullopt) << c.what;
  EXPECT_EQ(XSettingsInteger(good, kDoubleClick), 400) << "the unchanged property";
}

// The test becomes the settings manager of the X server's first screen, as a desktop's settings daemon is.
TEST(XSettings, TheDoubleClickTimeComesFromTheDesktopsSettingsManager) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
  xcb_connection_t* manager = xcb_connect(nullptr, nullptr);
  xcb_connection_t* program = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(manager) || xcb_connection_has_error(program));
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(manager)).data;
  const xcb_window_t window = xcb_generate_id(manager);
  xcb_create_window(manager, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_atom_t selection = X11Atom(manager, "_XSETTINGS_S0"), settings = X11Atom(manager, "_XSETTINGS_SETTINGS");
  const auto publish = [&](qint32 ms) {
    const QByteArray bytes = TProperty(false).String("Net/ThemeName", "Calm").Integer(kDoubleClick, ms).Bytes();
    xcb_change_property(manager, XCB_PROP_MODE_REPLACE, window, settings, settings, 8, uint32_t(bytes.size()),
                        bytes.constData());
    free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr)); // the server has it all
  };

  EXPECT_EQ(DesktopDoubleClickTime(program), std::nullopt) << "no settings manager yet";
  publish(600);
  xcb_set_selection_owner(manager, window, selection, XCB_CURRENT_TIME);
  free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));
  EXPECT_EQ(DesktopDoubleClickTime(program), 600);
  // A time no person could use is not taken (both sides of each end).
  const struct {
    qint32 ms;
    std::optional<int> taken;
  } bounds[] = {{49, std::nullopt}, {50, 50}, {5000, 5000}, {5001, std::nullopt}};
  for (const auto& b : bounds) {
    publish(b.ms);
    EXPECT_EQ(DesktopDoubleClickTime(program), b.taken) << b.ms;
  }
  xcb_disconnect(program);
  xcb_disconnect(manager);
}

} // namespace
