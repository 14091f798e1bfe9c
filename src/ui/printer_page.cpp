/*
 * Builds the Printer page in code: a left column for loading and sending the label, its state, the
 * label ids and the validity table, and a middle column for the reject-label texts and the raw
 * printer channel. Buttons call device_.labelPrinter or device_.printerChannel under runGuarded.
 * The spin boxes and the rate combo write straight into the printer's controls. paint copies
 * LabelPrinterControls back into the widgets and runs only when repaintAreas receives
 * kPrinterArea's bit. Slots capture `printer` and `channel` by reference to members of device_.
 */
#include "ui/printer_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/device_qstring.h"
#include "ui/file_choice.h"
#include "ui/guarded.h"
#include "ui/indicator.h"
#include "ui/notice_label.h"
#include "ui/repaint_scheduler.h"
#include "ui/value_grid.h"

namespace vantor {

namespace {

// Gives each button an object name as well as its text.
QPushButton* button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromLatin1(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

PrinterPage::PrinterPage(Device& device, WindowSettings& settings, QWidget* parent)
    : QWidget(parent), device_(device), settings_(settings) {
  setObjectName(QStringLiteral("PrinterPage"));
  build();
}

void PrinterPage::build() {
  LabelPrinter& printer = device_.labelPrinter;
  PrinterChannel& channel = device_.printerChannel;
  auto* top = new QHBoxLayout(this);
  top->setContentsMargins(4, 4, 4, 4);

  // Left column: the label, its uploads and the validity table.
  auto* left = new QVBoxLayout;
  auto* loadRow = new QHBoxLayout;
  // setPrint stays local because only its connection uses it. The two send buttons are members
  // because paint enables and disables them.
  auto* setPrint = button(this, "SetPrint", "Load Label");
  sendPrt_ = button(this, "SendPrt", "Send Label");
  sendPrtP_ = button(this, "SendPrtP", "Send Label P");
  loadRow->addWidget(setPrint);
  loadRow->addWidget(sendPrt_);
  loadRow->addWidget(sendPrtP_);
  left->addLayout(loadRow);

  auto* stateRow = new QHBoxLayout;
  msgPrt_ = new QLabel(this);
  msgPrt_->setObjectName(QStringLiteral("MsgPrt"));
  msgPrt_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  msgPrt_->setMinimumWidth(80);
  msgPrt_->setAlignment(Qt::AlignCenter);
  // A QLabel draws a background colour from its palette only when auto-fill is on, so the state
  // colour that paint sets needs this.
  msgPrt_->setAutoFillBackground(true);
  progress_ = new QLabel(this);
  progress_->setObjectName(QStringLiteral("PrProgress"));
  stateRow->addWidget(msgPrt_);
  stateRow->addWidget(progress_, 1);
  left->addLayout(stateRow);
  // Apart from the progress line, so that nothing that follows hides it.
  notice_ = insertNoticeLabel(this, left, left->count(), "PrNotice");

  auto* idRow = new QHBoxLayout;
  labelId_ = new QSpinBox(this);
  labelId_->setObjectName(QStringLiteral("LabelID"));
  // POS MEM covers the label positions 0 to kLabelPositions - 1, and the label ID covers 1 to 100.
  labelId_->setRange(0, LabelPrinter::kLabelPositions - 1);
  labelIdProd_ = new QSpinBox(this);
  labelIdProd_->setObjectName(QStringLiteral("LabelIDProd"));
  labelIdProd_->setRange(1, 100);
  idRow->addWidget(new QLabel(QStringLiteral("POS MEM"), this));
  idRow->addWidget(labelId_);
  idRow->addWidget(new QLabel(QStringLiteral("ID Etiqueta"), this));
  idRow->addWidget(labelIdProd_);
  idRow->addStretch(1);
  left->addLayout(idRow);

  auto* getPrValid = button(this, "GetPrValid", "GetPrValid");
  left->addWidget(getPrValid);
  gridPrValid_ =
      new QTableWidget(static_cast<int>(kValidityRows), static_cast<int>(kValidityColumns), this);
  gridPrValid_->setObjectName(QStringLiteral("GridPrValid"));
  gridPrValid_->horizontalHeader()->hide();
  gridPrValid_->verticalHeader()->hide();
  gridPrValid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridPrValid_->horizontalHeader()->setDefaultSectionSize(44);
  gridPrValid_->verticalHeader()->setMinimumSectionSize(16);
  gridPrValid_->verticalHeader()->setDefaultSectionSize(16);
  // The size fits 4 columns of 44 px and 9 rows of 16 px plus 4 px, matching the section sizes set
  // above.
  gridPrValid_->setFixedSize(4 * 44 + 4, 9 * 16 + 4);
  left->addWidget(gridPrValid_);

  auto* memo6 = new QPlainTextEdit(this);
  memo6->setObjectName(QStringLiteral("Memo6"));
  memo6->setReadOnly(true);
  QStringList placeholders;
  // Memo6 is read-only and shows the placeholder lines that validPlaceholderLines supplies, one
  // per line.
  for (const std::string& line : validPlaceholderLines()) placeholders << qs(line);
  memo6->setPlainText(placeholders.join(QLatin1Char('\n')));
  memo6->setMinimumHeight(80);
  left->addWidget(memo6, 1);
  top->addLayout(left);

  // Middle: the reject-label texts.
  auto* middle = new QVBoxLayout;
  auto* erRow = new QHBoxLayout;
  // The three buttons share one slot body. The captured object name chooses the action, so
  // "SetErLb P" is matched as "SetErLbP".
  for (auto [name, text] : {std::pair{"GetErLb", "GetErLb"}, std::pair{"SetErLb", "SetErLb"},
                            std::pair{"SetErLbP", "SetErLb P"}}) {
    auto* b = button(this, name, text);
    erRow->addWidget(b);
    // The name is copied into the slot as a std::string so the comparisons below are string
    // comparisons.
    connect(b, &QPushButton::clicked, this, [this, n = std::string(name)] {
      runGuarded(this, [this, &n] {
        LabelPrinter& p = device_.labelPrinter;
        if (n == "GetErLb") p.GetErLbClick();
        if (n == "SetErLb") p.SetErLbClick();
        if (n == "SetErLbP") p.SetErLbPClick();
      });
    });
  }
  middle->addLayout(erRow);
  gridErLb_ = new ValueGrid(this);
  gridErLb_->setObjectName(QStringLiteral("GridErLb"));
  gridErLb_->setColumnCount(2);
  gridErLb_->setCellSize(40, 24);
  // The grid starts with kGridRows empty names; paint later replaces them with erLbValues.
  gridErLb_->setNames(std::vector<std::string>(LabelPrinterControls::kGridRows));
  // Row 0 is the heading, so it cannot be edited.
  gridErLb_->setFixedRows(1);  // the heading row above the seven reject cases
  // The reject cases name the rows 1 .. 7.
  QStringList cases{QString()};
  for (const char* name : kRejectCaseLabels) cases << QString::fromLatin1(name);
  gridErLb_->setVerticalHeaderLabels(cases);
  gridErLb_->verticalHeader()->show();
  gridErLb_->setColumnWidth(0, 40);
  gridErLb_->setColumnWidth(1, 306);
  // The width adds the row header, the two columns of 40 and 306 px, both frames and 2 px, so no
  // horizontal scrolling is needed. The height is the grid's full height.
  gridErLb_->setFixedSize(
      gridErLb_->verticalHeader()->sizeHint().width() + 40 + 306 + 2 * gridErLb_->frameWidth() + 2,
      gridErLb_->fullHeight());
  gridErLb_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  middle->addWidget(gridErLb_);
  connect(gridErLb_, &ValueGrid::valueCommitted, this,
          [this](int row, int column, const QString& text) {
            // Only column 1 of rows 1 to kGridRows - 1 holds a reject text. Commits to row 0, to
            // column 0 or to rows out of range are ignored.
            if (column != 1 || row <= 0 || row >= static_cast<int>(LabelPrinterControls::kGridRows))
              return;
            // Row r names the case kRejectCaseLabels[r - 1], so row 1 takes the first label.
            // `where` is given to toDevice along with the text.
            const std::string where =
                std::string("Reject text ") + kRejectCaseLabels[static_cast<size_t>(row - 1)];
            runGuarded(this, [&] {
              // The converted text is stored at the same row index in erLbTexts as in the grid.
              device_.labelPrinter.controls.erLbTexts[static_cast<size_t>(row)] =
                  toDevice(text, where);
            });
            paint();  // a refused text gives way to the cell's text again
          });

  // The raw printer channel.
  auto* panel3 = new QGroupBox(this);
  panel3->setObjectName(QStringLiteral("Panel3"));
  auto* p3 = new QHBoxLayout(panel3);
  auto* conn = button(panel3, "Button2", "Conn");
  auto* disc = button(panel3, "PrDisc", "Desconn");
  auto* send = button(panel3, "PrSend", "Send");
  comboBox1_ = new QComboBox(panel3);
  comboBox1_->setObjectName(QStringLiteral("ComboBox1"));
  // The rate combo starts at item 0. Its index is kept in controls.comboBox1, and Send passes it
  // to the channel.
  for (const char* item : kRateItems) comboBox1_->addItem(QString::fromLatin1(item));
  comboBox1_->setCurrentIndex(0);
  for (QWidget* w : {static_cast<QWidget*>(conn), static_cast<QWidget*>(disc),
                     static_cast<QWidget*>(send), static_cast<QWidget*>(comboBox1_)})
    p3->addWidget(w);
  middle->addWidget(panel3);
  auto* memo5 = new QPlainTextEdit(this);
  memo5->setObjectName(QStringLiteral("Memo5"));
  // MemoView drives Memo5 with kMemoLines as its line count and is painted from controls.memo5.
  memo5_ = std::make_unique<MemoView>(memo5, kMemoLines, MemoLines::Device);
  memo5->setMinimumHeight(80);
  middle->addWidget(memo5, 1);
  top->addLayout(middle, 1);

  connect(setPrint, &QPushButton::clicked, this,
          [this] { runGuarded(this, [this] { loadLabel(); }); });
  connect(sendPrt_, &QPushButton::clicked, this,
          [this, &printer] { runGuarded(this, [&printer] { printer.SendPrtClick(); }); });
  connect(sendPrtP_, &QPushButton::clicked, this,
          [this, &printer] { runGuarded(this, [&printer] { printer.SendPrtPClick(); }); });
  connect(getPrValid, &QPushButton::clicked, this,
          [this, &printer] { runGuarded(this, [&printer] { printer.GetPrValidClick(); }); });
  // paint's setValue also emits valueChanged, but then it only writes back the value paint took
  // from the controls.
  connect(labelId_, &QSpinBox::valueChanged, this,
          [&printer](int v) { printer.controls.labelId = v; });
  connect(labelIdProd_, &QSpinBox::valueChanged, this,
          [&printer](int v) { printer.controls.labelIdProd = v; });
  connect(comboBox1_, &QComboBox::currentIndexChanged, this,
          [&printer](int i) { printer.controls.comboBox1 = i; });
  // Conn connects the printer channel to the host entered in the connection controls.
  connect(conn, &QPushButton::clicked, this, [this, &channel] {
    runGuarded(this, [this, &channel] { channel.Button2Click(device_.connection.controls.host); });
  });
  connect(disc, &QPushButton::clicked, this,
          [this, &channel] { runGuarded(this, [&channel] { channel.PrDiscClick(); }); });
  connect(send, &QPushButton::clicked, this, [this, &channel] {
    // Send passes the rate index currently held in the printer's controls.
    runGuarded(this,
               [this, &channel] { channel.PrSendClick(device_.labelPrinter.controls.comboBox1); });
  });
}

// Nothing is loaded when the dialog returns no path.
void PrinterPage::loadLabel() {
  if (const std::optional<std::string> path =
          chooseFile(this, settings_, FileDialogKind::Open, FileKind::Label))
    device_.labelPrinter.SetPrintClick(*path);
}

void PrinterPage::repaintAreas(uint32_t areas) {
  if (areas & bit(kPrinterArea)) paint();
}

void PrinterPage::paint() {
  const LabelPrinterControls& c = device_.labelPrinter.controls;
  msgPrt_->setText(QString::fromLatin1(prtStateText(c.msgPrt)));
  paintIndicator(msgPrt_, prtStateColour(c.msgPrt));
  progress_->setText(qs(c.progress));
  // The two notices are joined by a newline only when both are non-empty. For example, "A" and ""
  // give "A".
  showNotice(notice_, c.rejectNotice.empty() || c.uploadNotice.empty()
                          ? c.rejectNotice + c.uploadNotice
                          : c.rejectNotice + "\n" + c.uploadNotice);
  sendPrt_->setEnabled(c.sendEnabled);
  sendPrtP_->setEnabled(c.sendEnabled);
  // A spin box is set only when it differs from the controls.
  if (labelId_->value() != c.labelId) labelId_->setValue(c.labelId);
  if (labelIdProd_->value() != c.labelIdProd) labelIdProd_->setValue(c.labelIdProd);
  for (size_t r = 0; r < kValidityRows; ++r)
    for (size_t col = 0; col < kValidityColumns; ++col) {
      // The validity values are stored by row: cell (r, col) is validity[kValidityColumns * r +
      // col]. With 4 columns, cell (2, 1) reads index 9.
      const QString text = QString::number(c.validity[kValidityColumns * r + col]);
      QTableWidgetItem* item = gridPrValid_->item(static_cast<int>(r), static_cast<int>(col));
      // A QTableWidget starts with no items, so each cell's item is made on the first paint and
      // reused afterwards.
      if (!item) {
        item = new QTableWidgetItem;
        gridPrValid_->setItem(static_cast<int>(r), static_cast<int>(col), item);
      }
      if (item->text() != text) item->setText(text);
    }
  gridErLb_->setNames({c.erLbValues.begin(), c.erLbValues.end()});
  // Row 0 is the heading, so the texts start at row 1.
  for (size_t r = 1; r < LabelPrinterControls::kGridRows; ++r)
    gridErLb_->setText(static_cast<int>(r), 1, c.erLbTexts[r]);
  memo5_->paint(c.memo5);
}

}  // namespace vantor
