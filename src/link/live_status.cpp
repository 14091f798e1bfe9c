/*
 * Decodes the link's own replies into the fields and status panels the window shows. handleReply
 * picks the decoder by command code: the version reply sets the version panel and may queue a
 * parameter table list request, and the status reply fills the numbers and texts and marks them
 * current. mainDisconnected marks them not current; each change ends with shell_.changed for the
 * live status area.
 */
#include "link/live_status.h"

#include <algorithm>

#include "base/printable_text.h"
#include "base/text_format.h"

namespace vantor {

void LiveStatus::handleReply(Cmd code, PayloadReader& payload) {
  switch (code) {
    case Cmd::ReadVersion:
      versionReply(payload);
      break;
    case Cmd::StatusPoll:
      statusReply(payload);
      break;
    case Cmd::ReplyCodeOnly:
      shell_.setError(ErrorPanel::MainErrors, "lixo");
      break;
    default:
      break;
  }
}

void LiveStatus::versionReply(PayloadReader& payload) {
  // The whole payload is taken as the version text.
  version_ = payload.text(0, payload.size());
  shell_.setStatus(StatusPanel::Version, printableText(version_));
  // substr returns the whole string when the text is shorter than 5 bytes, so only a version that
  // starts with kModelPrefix queues the request.
  if (version_.substr(0, 5) == kModelPrefix) channel_.queueCmd(Cmd::ReadParTableList);
}

void LiveStatus::mainDisconnected() {
  fields_.current = false;
  shell_.changed(Area::LiveStatus);
}

void LiveStatus::statusReply(PayloadReader& p) {
  // The reads below reach byte 55, the last of the 56 bytes.
  p.require(kStatusBytes);  // a short reply shows nothing as the device's
  fields_.current = true;
  LiveStatusNumbers& n = fields_.numbers;
  // The layout is: comStat at 0..3, T at 4, Ls at 8, Rs 12, St 13, the menus at 14 and 15, port2
  // at 16..19, six weights at 20..43, the weighing time at 44, errorApp at 46 and webDeb at
  // 52..55.
  n.ls = p.u32(8);
  n.t = p.u32(4);
  n.rs = p.u8(12);
  n.st = p.u8(13);
  for (size_t i = 0; i < 4; ++i) {
    n.comStat[i] = p.u8(i);
    n.port2[i] = p.u8(16 + i);
    n.webDeb[i] = p.u8(52 + i);
  }
  for (size_t i = 0; i < n.peso.size(); ++i) n.peso[i] = p.s32(20 + 4 * i);
  n.errorApp = p.u32(46);
  shell_.setStatus(StatusPanel::StatusLine,
                   format("Ls %u T %u Rs %d St %d", n.ls, n.t, n.rs, n.st));
  const auto& c = n.comStat;
  fields_.comStat = format("%d %d %d %d", c[0], c[1], c[2], c[3]);
  fields_.port2 = format("%X %X %X %X", n.port2[0], n.port2[1], n.port2[2], n.port2[3]);
  // The clamp keeps the index within the menu, so a value of 20 shows item 13.
  fields_.lnMenu = std::min<int>(p.u8(14), kLnMenuItems - 1);
  fields_.brMenu = std::min<int>(p.u8(15), kBrMenuItems - 1);
  const auto& w = n.peso;
  fields_.peso = format("%d %d %d %d %d %d", w[0], w[1], w[2], w[3], w[4], w[5]);
  fields_.lastWeighingTime = p.u16(44);
  fields_.timPes = format("%u", fields_.lastWeighingTime);
  fields_.errorApp = format("%u", n.errorApp);
  fields_.webDeb = format("%x %x %x %x", n.webDeb[0], n.webDeb[1], n.webDeb[2], n.webDeb[3]);
  shell_.changed(Area::LiveStatus);
}

}  // namespace vantor
