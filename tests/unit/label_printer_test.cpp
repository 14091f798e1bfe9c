/*
 * Drives the label printer and the raw printer channel through a fake link: label loading and its
 * limits, the upload in chunks with request 40 and the closing 41, the reply states, the validity
 * table (42), and reading (43) and writing (44) the reject texts, plus parsing reject-text files.
 * Each click method only queues requests; the exchange helper sends the next queued one, decodes
 * the frame written to lan2 and feeds back a reply, and that reply may send the next request at
 * once. Raw sends go over the printer socket instead, paced by TimPrTimer ticks.
 */
#include <gtest/gtest.h>

#include "peripherals/reject_text_file.h"
#include "support/link_fixture.h"
#include "support/temp_dir.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// One request as decoded from a written frame.
struct Request {
  int code;
  uint16_t parNum;
  Bytes params;
};

struct LabelPrinterTest : LinkFixture {
  TempDir dir;
  LabelPrinter& printer() { return device.labelPrinter; }
  LabelPrinterControls& controls() { return device.labelPrinter.controls; }

  LabelPrinterTest() { connectMain(); }
  // Each call rewrites the same label.txt, so a later load replaces the earlier file.
  bool load(const std::string& bytes) {
    const std::string path = dir.file("label.txt");
    writeWhole(path, bytes);
    return printer().SetPrintClick(path);
  }
  // Sends the next request and answers it with `payload`.
  Request exchange(const Bytes& payload = {}) {
    device.channel.sendNextCmd();
    const Bytes w = lan2().takeWrite();
    EXPECT_FALSE(w.empty());
    // On a missing write this returns a zeroed Request, so the checks that follow fail instead of
    // reading past the frame.
    if (w.empty()) return {};
    // In the written frame, byte 7 is the request code, bytes 5-6 the parameter count with the
    // high byte first, and the parameters run from byte 8 to three bytes before the end.
    Request r{w.at(7), static_cast<uint16_t>(w.at(5) << 8 | w.at(6)),
              Bytes(w.begin() + 8, w.end() - 3)};
    lan2().receive(replyFrame(r.code, payload));
    return r;
  }
  // The raw printer connection is a separate fake socket from lan2.
  FakeSocket& lanPrint() { return seams.printerSocket(); }
};

}  // namespace

TEST_F(LabelPrinterTest, UploadsInThousandByteChunksEndingWithTheZeroByte) {
  struct Case {
    size_t length;
    std::vector<uint16_t> offsets, parNums;
  };
  // The label plus its zero byte is cut into chunks of 1000, and each chunk has three header
  // bytes. For 2500, that is 2501 bytes, sent as 1000, 1000 and 501, so the counts are 1003, 1003
  // and 504. For 2000, the last chunk holds only the zero byte, so 1 + 3 = 4. For 3, 4 + 3 = 7.
  const Case cases[] = {
      {2500, {0, 1000, 2000}, {1003, 1003, 504}},
      {2000, {0, 1000, 2000}, {1003, 1003, 4}},
      {3, {0}, {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string label(c.length, 'x');
    // Cycling letters make a dropped or reordered chunk change the joined bytes.
    for (size_t i = 0; i < label.size(); ++i) label[i] = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(load(label));
    controls().labelId = 4;
    controls().labelIdProd = 77;
    printer().SendPrtClick();
    Bytes received;
    for (size_t k = 0; k < c.offsets.size(); ++k) {
      const Request r = exchange();
      ASSERT_EQ(r.code, 40);
      EXPECT_EQ(r.parNum, c.parNums[k]);
      EXPECT_EQ(r.params.at(0), 4);
      // Parameter 0 is the label id, and parameters 1-2 hold the offset with the low byte first.
      EXPECT_EQ(r.params.at(1) | r.params.at(2) << 8, c.offsets[k]);
      received.insert(received.end(), r.params.begin() + 3, r.params.end());
      // The reply has sent the next request already: the next chunk, or the closing 41.
      const size_t shown = std::min(k + 2, c.offsets.size());
      EXPECT_EQ(controls().progress,
                "chunk " + std::to_string(shown) + " of " + std::to_string(c.offsets.size()));
    }
    Bytes expected(label.begin(), label.end());
    expected.push_back(0);
    EXPECT_EQ(received, expected);
    uint8_t sum = 0;
    // The expected checksum is the label's byte sum mod 256; the trailing zero adds nothing.
    for (char ch : label) sum = static_cast<uint8_t>(sum + ch);
    const Request close = exchange(Bytes{1});
    EXPECT_EQ(close.code, 41);
    // The closing 41 carries the label id, labelIdProd and the checksum, and its reply of 1 gives
    // Sent.
    EXPECT_EQ(close.params, (Bytes{4, 77, sum}));
    EXPECT_EQ(controls().msgPrt, PrtState::Sent);
    EXPECT_EQ(controls().progress, "");
    EXPECT_TRUE(device.channel.queue().size() == 0);
  }
}

TEST_F(LabelPrinterTest, ChecksumIsTheByteSumUpToTheZeroOverAtMost10000Bytes) {
  ASSERT_TRUE(load("abc"));
  // 97 + 98 + 99 = 294, and 294 - 256 = 38 = 0x26.
  EXPECT_EQ(printer().label().checksum(), 0x26);
  ASSERT_TRUE(load(std::string("ab\0zz", 5)));
  EXPECT_EQ(printer().label().checksum(), 97 + 98);
  ASSERT_TRUE(load(std::string(10000, '\x01') + "\x05"));
  // The 10000 one-bytes sum to 10000 mod 256 = 16, and the 5 beyond the limit is not added.
  EXPECT_EQ(printer().label().checksum(), 10000 % 256);
}

TEST_F(LabelPrinterTest, Reply41Value2IsErrorInRedOtherValuesSentInLime) {
  ASSERT_TRUE(load("abc"));
  EXPECT_EQ(controls().msgPrt, PrtState::Ready);
  EXPECT_EQ(prtStateColour(PrtState::Ready), Colour::ButtonFace);
  // Error is expected again after two Sent replies, so a later 2 replaces Sent.
  for (auto [value, state] : {std::pair{2, PrtState::Error},
                              {0, PrtState::Sent},
                              {1, PrtState::Sent},
                              {2, PrtState::Error}}) {
    printer().SendPrtClick();
    // The 3-byte label and its zero fit in one chunk, so the first exchange answers that chunk and
    // the second answers 41.
    exchange();
    exchange(Bytes{static_cast<uint8_t>(value)});
    EXPECT_EQ(controls().msgPrt, state) << value;
  }
  EXPECT_EQ(prtStateText(PrtState::Error), std::string("Error"));
  EXPECT_EQ(controls().progress, kLabelRefusedText) << "the reason stands beside Error";
  EXPECT_EQ(prtStateColour(PrtState::Error), Colour::Red);
  EXPECT_EQ(prtStateColour(PrtState::Sent), Colour::Lime);
}

// A chunk the device refuses or never answers ends the upload: the chunk queued
// behind it and the closing 41 stay unsent, and "Error" keeps its reason.
TEST_F(LabelPrinterTest, AChunkNotTakenStopsTheUploadBeforeTheRestGoesOut) {
  struct Case {
    const char* name;
    bool silent;  // no reply at all, else a NAK
    const char* reason;
  };
  const Case cases[] = {
      {"refused", false, "Label upload stopped at chunk 2 of 3: refused"},
      {"silent", true, "Label upload stopped at chunk 2 of 3: no reply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(load(std::string(2500, 'q')));
    printer().SendPrtClick();
    ASSERT_EQ(exchange().code, 40);  // chunk 1 taken; its reply sent chunk 2
    ASSERT_EQ(sentCodes(), (std::vector<int>{40}));
    if (c.silent) {
      // The first silence brings one repeat of chunk 2, and the second ends the step without a
      // reply.
      silence();
      ASSERT_EQ(sentCodes(), (std::vector<int>{40})) << "chunk 2 once more";
      silence();
    } else {
      lan2().receive(replyFrame(40, {}, 7, 0x15));
    }
    // Once the upload has stopped, the queue is empty, so this sends nothing.
    device.channel.sendNextCmd();
    EXPECT_EQ(sentCodes(), std::vector<int>{}) << "neither chunk 3 nor 41 goes out";
    EXPECT_EQ(device.channel.queue().size(), 0u);
    EXPECT_EQ(controls().msgPrt, PrtState::Error);
    EXPECT_EQ(controls().progress, c.reason);
  }
}

TEST_F(LabelPrinterTest, RefusesFilesThatWouldWrapTheOffsetOrCannotBeOpened) {
  // 65535 bytes is the largest file accepted, and one byte more is refused with its size in memo5.
  ASSERT_TRUE(load(std::string(65535, 'a')));
  EXPECT_TRUE(controls().sendEnabled);
  EXPECT_FALSE(load(std::string(65536, 'a')));
  EXPECT_EQ(controls().msgPrt, PrtState::Error);
  // The refusal also drops the label loaded before it, so SendPrtClick below queues nothing.
  EXPECT_FALSE(controls().sendEnabled) << "the refused file replaced nothing that can be sent";
  EXPECT_NE(controls().memo5.back().find("65536 bytes"), std::string::npos)
      << controls().memo5.back();
  printer().SendPrtClick();
  EXPECT_EQ(device.channel.queue().size(), 0u);
  ASSERT_TRUE(load("a"));
  EXPECT_FALSE(load(""));
  EXPECT_FALSE(controls().sendEnabled) << "an empty label is never sent";
  EXPECT_EQ(controls().memo5.back(),
            "Label not loaded: " + dir.file("label.txt") + ": the label file is empty");
  EXPECT_FALSE(printer().SetPrintClick(dir.file("missing.txt")));
  // rfind with position 0 checks that the last memo5 line starts with this text.
  EXPECT_EQ(controls().memo5.back().rfind("Label not loaded: Cannot open", 0), 0u)
      << controls().memo5.back();
}

TEST_F(LabelPrinterTest, TheLoadedTextIsShownInMemo5LineByLine) {
  // CR LF line ends split the text, and each line becomes one memo5 entry, the last three here.
  ASSERT_TRUE(load("^XA\r\n<nm_item>\r\n^XZ"));
  const size_t n = controls().memo5.size();
  EXPECT_EQ(controls().memo5[n - 3], "^XA");
  EXPECT_EQ(controls().memo5[n - 2], "<nm_item>");
  EXPECT_EQ(controls().memo5[n - 1], "^XZ");
}

TEST_F(LabelPrinterTest, ValidityTableFillsFourColumnsByNineRows) {
  Bytes table(36);
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(200 + i);
  printer().GetPrValidClick();
  exchange(table);
  // 36 bytes fill 4 columns by 9 rows, and index 4 * 8 + 3 = 35 is the last cell, 200 + 35 = 235.
  EXPECT_EQ(controls().validity[4 * 8 + 3], 235);
  EXPECT_EQ(shell().errorBar[1], "");
  printer().GetPrValidClick();
  exchange(Bytes(10, 9));
  // Cell 9 keeps the 209 from the full reply.
  EXPECT_EQ(controls().validity[9], 209) << "a short reply changes nothing";
  EXPECT_EQ(controls().validity[4 * 8 + 3], 235);
  EXPECT_EQ(shell().errorBar[1], "Short reply 42: 10 of 36 bytes");
}

TEST_F(LabelPrinterTest, RejectTextsReadCutAt99AndWriteBackWithValueOne) {
  // The 816-byte block is 8 text slots of 100 bytes (0-799), then 8 two-byte values, low byte
  // first, at 800 + 2 * slot.
  Bytes block(816, 0);
  const std::string slot0 = "hidden slot";
  std::copy(slot0.begin(), slot0.end(), block.begin());
  std::fill_n(block.begin() + 100, 100, 'A');  // slot 1 with no zero byte
  std::copy_n("NoRead", 6, block.begin() + 300);
  block[800] = 0x34, block[801] = 0x12;  // value 0
  block[806] = 7;                        // value 3
  printer().GetErLbClick();
  exchange(block);
  // Slot 1 has no zero byte, so its text is cut at 99 characters.
  EXPECT_EQ(controls().erLbTexts[1], std::string(99, 'A'));
  EXPECT_EQ(controls().erLbTexts[3], "NoRead");
  EXPECT_EQ(controls().erLbValues[3], "7");
  EXPECT_EQ(controls().erLbValues[1], "0");

  controls().erLbTexts[2] = std::string(120, 'z');
  controls().erLbValues[5] = "9";  // column 0 is never sent
  printer().SetErLbClick();
  const Request w = exchange();
  ASSERT_EQ(w.code, 44);
  EXPECT_EQ(w.parNum, 816);
  ASSERT_EQ(w.params.size(), 816u);
  // Slot 0 is not on the grid but is written back as it was read.
  EXPECT_EQ(std::string(w.params.begin(), w.params.begin() + 11), slot0);
  // The 120-character edit is cut to 99 and closed with a zero at byte 299.
  EXPECT_EQ(std::string(w.params.begin() + 200, w.params.begin() + 299), std::string(99, 'z'));
  EXPECT_EQ(w.params[299], 0);
  EXPECT_EQ(std::string(w.params.begin() + 100, w.params.begin() + 199), std::string(99, 'A'));
  EXPECT_EQ(w.params[199], 0);
  // Value 0 (0x1234) goes back unchanged, while values 1-7 are all written as 1, whatever the grid
  // shows.
  EXPECT_EQ(w.params[800], 0x34);
  EXPECT_EQ(w.params[801], 0x12);
  for (size_t i = 1; i <= 7; ++i) {
    EXPECT_EQ(w.params[800 + 2 * i], 1) << i;
    EXPECT_EQ(w.params[801 + 2 * i], 0) << i;
  }
}

TEST_F(LabelPrinterTest, AShortReply43ChangesNoTextNorValueAndIsReported) {
  Bytes block(816, 0);
  std::copy_n("Old7", 4, block.begin() + 700);
  // Byte 814 is 800 + 2 * 7, the low byte of value 7.
  block[814] = 5;  // value 7
  printer().GetErLbClick();
  exchange(block);
  Bytes part(150, 0);
  std::copy_n("P1", 2, part.begin() + 100);
  printer().GetErLbClick();
  exchange(part);
  // The 150-byte reply is shorter than 816, so "P1" never reaches the grid and the earlier texts
  // stay.
  EXPECT_EQ(controls().erLbTexts[1], "");
  EXPECT_EQ(controls().erLbTexts[7], "Old7");
  EXPECT_EQ(controls().erLbValues[7], "5");
  EXPECT_EQ(shell().errorBar[1], "Short reply 43: 150 of 816 bytes");
}

TEST_F(LabelPrinterTest, RawSendAt115200WritesThousandBytesATickAndLogsInOrder) {
  std::string label(2500, 'r');
  ASSERT_TRUE(load(label));
  device.printerChannel.Button2Click("127.0.0.190");
  EXPECT_EQ(shell().memo1.back(), "Connect Pr");
  lanPrint().connect();
  EXPECT_EQ(controls().memo5.back(), "Connect Pr");
  device.printerChannel.PrSendClick(6);
  // Rate 6 gives 1050 - 160 * 6 = 90, following the formula checked below.
  EXPECT_EQ(device.printerChannel.timPr().interval(), 90);
  ASSERT_EQ(lanPrint().writes.size(), 1u);
  EXPECT_EQ(lanPrint().writes[0].size(), 1000u);
  EXPECT_EQ(controls().memo5.back(), "Send Pr");
  // 2500 bytes go out as 1000 on the click, then 1000 and 500 on two ticks.
  device.printerChannel.TimPrTimer();
  device.printerChannel.TimPrTimer();
  ASSERT_EQ(lanPrint().writes.size(), 3u);
  EXPECT_EQ(lanPrint().writes[1].size(), 1000u);
  EXPECT_EQ(lanPrint().writes[2].size(), 500u);
  EXPECT_EQ(controls().memo5.back(), "Send Pr ok");
  EXPECT_FALSE(device.printerChannel.sending());
  device.printerChannel.TimPrTimer();
  EXPECT_EQ(lanPrint().writes.size(), 3u) << "nothing after the end";
  lanPrint().receive(Bytes{'P', 'R', 'N', '\r', '\n'});
  EXPECT_EQ(controls().memo5.back(), "PRN");
}

TEST_F(LabelPrinterTest, ASmallLabelGoesInOneWriteAndOkComesBeforeSendPr) {
  ASSERT_TRUE(load(std::string(1000, 's')));
  device.printerChannel.Button2Click("127.0.0.190");
  lanPrint().connect();
  for (int rate = 0; rate < 7; ++rate) {
    device.printerChannel.PrSendClick(rate);
    // The rates 0-6 give intervals from 1050 down to 90.
    EXPECT_EQ(device.printerChannel.timPr().interval(), 1050 - 160 * rate);
  }
  EXPECT_EQ(lanPrint().writes.size(), 7u);
  const size_t n = controls().memo5.size();
  // Each click writes its 1000 bytes at once, so the previous click's "Send Pr ok" comes before
  // the last click's "Send Pr".
  EXPECT_EQ(controls().memo5[n - 2], "Send Pr ok");
  EXPECT_EQ(controls().memo5[n - 1], "Send Pr");
}

TEST_F(LabelPrinterTest, PrinterFailuresReachTheUserAndNeverSendIntoNothing) {
  ASSERT_TRUE(load(std::string(3000, 'f')));
  std::vector<std::string> alerts;
  Subscription<const std::string&> sub(shell().onAlert,
                                       [&](const std::string& t) { alerts.push_back(t); });
  // Sending before any connection only logs the reason and writes nothing.
  device.printerChannel.PrSendClick(0);
  EXPECT_EQ(controls().memo5.back(), "Send Pr: the printer is not connected (Conn)");
  device.printerChannel.Button2Click("127.0.0.190");
  lanPrint().fail("Connection refused");
  ASSERT_EQ(alerts.size(), 1u);
  // The alert names port 47001 and passes on the socket's own error text.
  EXPECT_EQ(alerts[0], "Printer port 47001: Connection refused");

  device.printerChannel.Button2Click("127.0.0.190");
  lanPrint().connect();
  device.printerChannel.PrSendClick(0);
  // Closing in the middle of the 3000 bytes ends the send with a logged reason.
  lanPrint().close();
  EXPECT_EQ(controls().memo5.back(), "Send Pr stopped: the printer disconnected");
  EXPECT_FALSE(device.printerChannel.sending());
}

TEST(RejectTextFile, TakesExactlySevenLinesOfAtMost99Characters) {
  struct Case {
    std::string content;
    const char* error;  // nullptr: accepted
  };
  const std::string seven = "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n";
  // The last line end is optional, and a CR must be followed by LF. A zero byte counts as a
  // character, so "b\0b" is 3 characters; the length 16 keeps that zero in the string.
  const Case cases[] = {
      {seven, nullptr},
      {"a\nb\nc\nd\ne\nf\ng", nullptr},
      {"a\nb\nc\nd\ne\nf\n", "f.txt has 6 lines; a reject-text file has exactly 7"},
      {seven + "h\n", "f.txt has more than 7 lines; a reject-text file has exactly 7"},
      {std::string(100, 'x') + "\nb\nc\nd\ne\nf\ng\n",
       "f.txt line 1: 100 characters; at most 99, and no zero byte"},
      {std::string("a\nb\0b\nc\nd\ne\nf\ng\n", 16),
       "f.txt line 2: 3 characters; at most 99, and no zero byte"},
      {"a\rb\rc\rd\re\rf\rg\r",
       "f.txt: line 1 holds a CR not followed by LF (lines end in LF or CR LF, never in CR alone)"},
      {"a\r\nb\rb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n",
       "f.txt: line 2 holds a CR not followed by LF (lines end in LF or CR LF, never in CR alone)"},
  };
  for (const Case& c : cases) {
    RejectTexts texts;
    std::string error;
    EXPECT_EQ(parseRejectTexts(c.content, "f.txt", texts, error), c.error == nullptr) << error;
    if (c.error) {
      EXPECT_EQ(error, c.error);
      // After a refusal the texts are left empty.
      EXPECT_EQ(texts[0], "");
    } else {
      EXPECT_EQ(texts[0], "a");
      EXPECT_EQ(texts[6], "g");
    }
  }
}
