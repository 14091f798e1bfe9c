#pragma once
// What the main window's shared fields show: the two status bars, the link log
// memo and the indicator boxes. Every feature writes its texts here; the window
// repaints the areas it is told have changed.
#include <array>
#include <cstdint>
#include <string>

#include "base/bounded_log.h"
#include "base/signal.h"

namespace vantor {

// A part of the window that a change asks to repaint: one bit of a mask. The
// link's own areas are named here; every feature declares its own area beside
// itself with Area::feature(n), and the composition root checks that no two
// areas share a bit.
class Area {
 public:
  static constexpr unsigned kBits = 32;
  static constexpr unsigned kLinkAreas = 8;  // the link's own, below the features'

  // The n-th feature area; one past the last bit does not compile.
  static consteval Area feature(unsigned n) {
    if (kLinkAreas + n >= kBits) throw "no bit left for this area";
    return Area(kLinkAreas + n);
  }
  constexpr uint32_t bit() const { return 1u << index_; }
  constexpr bool operator==(const Area&) const = default;

  static const Area StatusBar, ErrorBar, Memo1, Indicators, Readouts, LinkControls, LiveStatus,
      Access;

 private:
  explicit constexpr Area(unsigned index) : index_(index) {}
  unsigned index_;
};

inline constexpr Area Area::StatusBar{0};
inline constexpr Area Area::ErrorBar{1};
inline constexpr Area Area::Memo1{2};
inline constexpr Area Area::Indicators{3};
inline constexpr Area Area::Readouts{4};
inline constexpr Area Area::LinkControls{5};
inline constexpr Area Area::LiveStatus{6};
inline constexpr Area Area::Access{7};

// Red is RGB 255, 0, 0, green 0, 128, 0 (the link indicators), lime 0, 255, 0
// (the label printer's "Sent").
enum class Colour { ButtonFace, Red, Green, Lime };

// The panels of the StatusBar, left to right.
enum class StatusPanel : size_t {
  Version,      // the device version and file messages
  StatusLine,   // the status poll's line
  AccessLevel,  // the access level
  Count
};

// The panels of the ErrorBar, left to right.
enum class ErrorPanel : size_t {
  MainLink,         // the main link's state
  MainErrors,       // main link and frame errors
  IntegratorLink,   // the integrator link's state
  IntegratorError,  // its last error
  AuxLink,          // the auxiliary integrator port's state
  AuxError,         // its last error
  SocketErrors,     // the error count shared by the sockets
  Count
};

constexpr size_t panelIndex(StatusPanel p) { return static_cast<size_t>(p); }
constexpr size_t panelIndex(ErrorPanel p) { return static_cast<size_t>(p); }

struct Shell {
  std::array<std::string, panelIndex(StatusPanel::Count)> statusBar{"Rev", "Status", ""};
  std::array<std::string, panelIndex(ErrorPanel::Count)> errorBar;
  BoundedLog memo1;  // the newest lines of the link log
  Colour debFl = Colour::ButtonFace;
  Colour msFl = Colour::ButtonFace;
  Colour slFl = Colour::ButtonFace;

  Signal<Area> onChange;
  // The application's standard error message: the window shows it in a message
  // box, the command-line tool on its error stream. Raised from socket and timer
  // events, where nothing may be thrown.
  Signal<const std::string&> onAlert;

  void changed(Area area) const { onChange(area); }
  void alert(const std::string& text) const { onAlert(text); }
  const std::string& status(StatusPanel panel) const { return statusBar[panelIndex(panel)]; }
  const std::string& error(ErrorPanel panel) const { return errorBar[panelIndex(panel)]; }
  void setStatus(StatusPanel panel, std::string text) {
    statusBar[panelIndex(panel)] = std::move(text);
    changed(Area::StatusBar);
  }
  void setError(ErrorPanel panel, std::string text) {
    errorBar[panelIndex(panel)] = std::move(text);
    changed(Area::ErrorBar);
  }
  void log(std::string line) {
    memo1.append(std::move(line));
    changed(Area::Memo1);
  }
};

}  // namespace vantor
