#pragma once
// The "Login" page: binds LoginUserTab, the PswSel overlay and the buttons to
// the UserLogins feature.
#include <QWidget>
#include <cstdint>
#include <string>

#include "app/device.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace vantor {

class ValueGrid;

class LoginPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kColumnWidths[] = {62, 119, 120, 120};
  static constexpr int kRowHeight = 20;

  explicit LoginPage(Device& device, QWidget* parent = nullptr);

  void repaintAreas(uint32_t areas);

 private:
  void cellClicked(int row, int column);
  // "User 3, Nome": the cell as a refusal names it.
  std::string cellName(int row, int column) const;
  void placeOverlay();

  Device& device_;
  ValueGrid* grid_ = nullptr;
  QLineEdit* lSelUser_ = nullptr;
  QLineEdit* pswSel_ = nullptr;
  QCheckBox* visSgn_ = nullptr;
  QLabel* message_ = nullptr;
  QLabel* notice_ = nullptr;  // LoginNotice: what a "Set All" that stopped left
};

}  // namespace vantor
