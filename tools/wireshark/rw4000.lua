-- Wireshark dissector of the RW4000 controller's links, as Vantor speaks them:
--   rw4000      the binary frames of the main port 47000
--   rw4000boot  the boot loader's text lines on 47000 (firmware upload)
--   rw4000int   the integrator's text messages on 49000 and 46000
-- Load it with `tshark -X lua_script:rw4000.lua` or put it in Wireshark's Lua
-- plugin folder (the Debian package does). Display filters: rw4000.cmd == 64,
-- rw4000.checksum_bad, rw4000int.code == 502, rw4000boot.

local MAIN_PORT = 47000
local INTEGRATOR_PORTS = { 49000, 46000 }

local STX, ETX, ACK, NAK = 0x02, 0x03, 0x06, 0x15

-- The command codes and their purposes, as the tool's catalogue lists them.
local command_names = {
  [0] = "reply code only (never sent)",
  [1] = "read the serial receive buffer",
  [2] = "send a string to a serial port",
  [3] = "read the display of the display terminal",
  [4] = "press a terminal key",
  [5] = "set the device clock",
  [6] = "read the device clock",
  [10] = "write a RAM word",
  [11] = "write the system parameter block",
  [12] = "read a RAM word",
  [14] = "weight trace block",
  [15] = "write the weighing-module block",
  [16] = "read the weighing-module block",
  [17] = "read EEPROM bytes",
  [18] = "write EEPROM bytes",
  [19] = "set the simulated weight",
  [20] = "reject command for the selected weight",
  [21] = "read one block of the event log",
  [22] = "read the communication parameter block",
  [23] = "write the communication parameter block",
  [24] = "read the product parameter block",
  [25] = "write the product parameter block",
  [30] = "send a simulated barcode",
  [31] = "write one product",
  [32] = "SetEEprom command of the simulator box",
  [33] = "read the barcode buffer",
  [34] = "read the weighing-module counters",
  [35] = "query selected by SelPeso",
  [36] = "read the zero parameter block",
  [37] = "write the zero parameter block",
  [38] = "read the user logins",
  [39] = "write the user logins",
  [40] = "send a chunk of label data",
  [41] = "finish a label transfer",
  [42] = "read label validity",
  [43] = "read the label error texts",
  [44] = "write the label error texts",
  [45] = "read the sorter parameter block",
  [46] = "write the sorter parameter block",
  [50] = "read the product count or one product",
  [51] = "status poll",
  [52] = "read the system parameter block",
  [53] = "one-byte command of the debug page",
  [60] = "read one product field descriptor",
  [61] = "read the product structure",
  [62] = "read the list of parameter tables",
  [63] = "write the values of one parameter table",
  [64] = "read one parameter descriptor",
  [69] = "start the event-log download",
  [70] = "read the device version",
  [82] = "reset the device",
}

-- The six configuration blocks: read by one code (the reply carries the
-- values), written by another (the request carries them).
local blocks_read = { [52] = "SysBlock", [16] = "Ad104Block", [36] = "ZeroBlock",
                      [22] = "CommBlock", [24] = "ProdParBlock", [45] = "SorterBlock" }
local blocks_write = { [11] = "SysBlock", [15] = "Ad104Block", [37] = "ZeroBlock",
                       [23] = "CommBlock", [25] = "ProdParBlock", [46] = "SorterBlock" }

------------------------------------------------------------------------------
-- Main port frames

local p = Proto("rw4000", "RW4000 main port")
local pf = {
  stx = ProtoField.uint8("rw4000.stx", "STX", base.HEX),
  ids = ProtoField.uint8("rw4000.ids", "IDS", base.HEX),
  idm = ProtoField.uint8("rw4000.idm", "IDM", base.HEX),
  cnh = ProtoField.uint8("rw4000.cnh", "CNH", base.HEX),
  cnl = ProtoField.uint8("rw4000.cnl", "CNL", base.HEX),
  counter = ProtoField.uint16("rw4000.counter", "CmdNum (counter)", base.DEC),
  pnh = ProtoField.uint8("rw4000.pnh", "PNH", base.HEX),
  pnl = ProtoField.uint8("rw4000.pnl", "PNL", base.HEX),
  parnum = ProtoField.uint16("rw4000.parnum", "ParNum", base.DEC),
  cmd = ProtoField.uint8("rw4000.cmd", "CMD", base.DEC, command_names),
  reply = ProtoField.bool("rw4000.reply", "Reply"),
  ack = ProtoField.uint8("rw4000.ack", "ACK", base.HEX, { [ACK] = "ACK", [NAK] = "NAK" }),
  params = ProtoField.bytes("rw4000.params", "Parameters"),
  payload = ProtoField.bytes("rw4000.payload", "Payload"),
  ckh = ProtoField.uint8("rw4000.ckh", "CKH", base.HEX),
  ckl = ProtoField.uint8("rw4000.ckl", "CKL", base.HEX),
  checksum = ProtoField.uint16("rw4000.checksum", "Checksum", base.HEX),
  checksum_calc = ProtoField.uint16("rw4000.checksum_calc", "Checksum computed", base.HEX),
  checksum_bad = ProtoField.bool("rw4000.checksum_bad", "Checksum bad"),
  etx = ProtoField.uint8("rw4000.etx", "ETX", base.HEX),
  request_in = ProtoField.framenum("rw4000.request_in", "Request in frame", base.NONE, frametype.REQUEST),
  response_in = ProtoField.framenum("rw4000.response_in", "Reply in frame", base.NONE, frametype.RESPONSE),
  -- payload fields
  table = ProtoField.uint8("rw4000.table", "Table index"),
  row = ProtoField.uint8("rw4000.row", "Row index"),
  field_no = ProtoField.uint8("rw4000.field", "Field number"),
  name_width = ProtoField.uint8("rw4000.name_width", "NameWidth"),
  help_width = ProtoField.uint8("rw4000.help_width", "HelpWidth"),
  table_count = ProtoField.uint8("rw4000.table_count", "Table count"),
  code_width = ProtoField.uint8("rw4000.code_width", "AccessCodeWidth"),
  access_code = ProtoField.string("rw4000.access_code", "Access code"),
  table_name = ProtoField.string("rw4000.table_name", "Table name"),
  par_count = ProtoField.uint8("rw4000.par_count", "Parameter count"),
  level = ProtoField.uint8("rw4000.level", "Level"),
  name = ProtoField.string("rw4000.name", "Name"),
  help = ProtoField.string("rw4000.help", "Help"),
  unit = ProtoField.string("rw4000.unit", "Unit"),
  min = ProtoField.uint32("rw4000.min", "Min"),
  max = ProtoField.uint32("rw4000.max", "Max"),
  default = ProtoField.uint32("rw4000.default", "Default"),
  value = ProtoField.uint32("rw4000.value", "Value"),
  block = ProtoField.string("rw4000.block", "Block"),
  version = ProtoField.string("rw4000.version", "Version"),
  comstat = ProtoField.bytes("rw4000.status.comstat", "Communication status bytes", base.SPACE),
  t = ProtoField.uint32("rw4000.status.t", "T"),
  ls = ProtoField.uint32("rw4000.status.ls", "Ls"),
  rs = ProtoField.uint8("rw4000.status.rs", "Rs"),
  st = ProtoField.uint8("rw4000.status.st", "St"),
  menu_line = ProtoField.uint8("rw4000.status.menu_line", "Display terminal menu line"),
  bottom_bar = ProtoField.uint8("rw4000.status.bottom_bar", "Display terminal bottom-bar field"),
  port2 = ProtoField.bytes("rw4000.status.port2", "Port 2 bytes", base.SPACE),
  weight = ProtoField.int32("rw4000.status.weight", "Weight"),
  weigh_time = ProtoField.uint16("rw4000.status.weighing_time", "Weighing time"),
  error_flags = ProtoField.uint32("rw4000.status.error_flags", "Error flags", base.HEX),
  web_debug = ProtoField.bytes("rw4000.status.web_debug", "Web debug bytes", base.SPACE),
  samples = ProtoField.uint32("rw4000.trace.samples", "Samples"),
  sample = ProtoField.bytes("rw4000.trace.sample", "Sample"),
  real = ProtoField.int32("rw4000.trace.real", "Real weight"),
  filtered = ProtoField.int32("rw4000.trace.filtered", "Filtered weight"),
  flags = ProtoField.uint8("rw4000.trace.flags", "Flags", base.HEX),
  f_sensor = ProtoField.bool("rw4000.trace.sensor", "Weighing sensor", 8, nil, 0x01),
  f_out1 = ProtoField.bool("rw4000.trace.out1", "Output 1", 8, nil, 0x02),
  f_out2 = ProtoField.bool("rw4000.trace.out2", "Output 2", 8, nil, 0x04),
  f_out3 = ProtoField.bool("rw4000.trace.out3", "Output 3", 8, nil, 0x08),
  f_bar = ProtoField.bool("rw4000.trace.barcode_present", "Barcode present", 8, nil, 0x10),
  f_valid = ProtoField.bool("rw4000.trace.barcode_valid", "Valid barcode waiting", 8, nil, 0x20),
  calc = ProtoField.int32("rw4000.trace.calculated", "Calculated weight"),
  title = ProtoField.string("rw4000.product.title", "Title"),
  capacity = ProtoField.uint16("rw4000.product.capacity", "ProdCapacity"),
  tf = ProtoField.uint8("rw4000.product.tf", "Text fields (TF)"),
  tw = ProtoField.uint8("rw4000.product.tw", "Text field width (TW)"),
  ic = ProtoField.uint8("rw4000.product.ic", "Integer fields (IC)"),
  product = ProtoField.uint16("rw4000.product.number", "Product number"),
  prod_count = ProtoField.uint16("rw4000.product.count", "ProdCount"),
  text_field = ProtoField.string("rw4000.product.text", "Text field"),
  int_field = ProtoField.int32("rw4000.product.integer", "Integer field"),
  unused = ProtoField.bytes("rw4000.unused", "Not used"),
}
p.fields = pf

local ef = {
  checksum = ProtoExpert.new("rw4000.checksum_bad.expert", "Bad checksum",
                             expert.group.CHECKSUM, expert.severity.WARN),
  nak = ProtoExpert.new("rw4000.nak", "NAK: the device refused the request",
                        expert.group.RESPONSE_CODE, expert.severity.WARN),
  short = ProtoExpert.new("rw4000.short", "Short frame",
                          expert.group.MALFORMED, expert.severity.WARN),
  bad_etx = ProtoExpert.new("rw4000.bad_etx", "ETX missing",
                            expert.group.MALFORMED, expert.severity.WARN),
  bad_header = ProtoExpert.new("rw4000.bad_header", "Unexpected IDS/IDM",
                               expert.group.MALFORMED, expert.severity.WARN),
  stray = ProtoExpert.new("rw4000.stray", "Bytes outside a frame",
                          expert.group.MALFORMED, expert.severity.WARN),
  payload_short = ProtoExpert.new("rw4000.payload_short", "Payload shorter than its layout",
                                  expert.group.MALFORMED, expert.severity.NOTE),
}
p.experts = ef

local f_tcp_stream = Field.new("tcp.stream")

-- What earlier frames taught: the text widths of the last table list (62) and
-- the product structure (61), per capture; request/reply pairs per frame.
local learned = {}
local pairs_of = {}     -- frame number -> { request = n } or { response = n }, per frame and frame offset
local pending = {}      -- tcp stream -> list of { cmd, frame, key }

function p.init()
  learned = { name_width = 30, help_width = 200 }
  pairs_of = {}
  pending = {}
end

local function stream_id()
  local s = f_tcp_stream()
  return s and s.value or -1
end

-- The text of a fixed-width field: up to its first zero byte or its end.
local function field_text(range)
  return (range:raw():match("^[^%z]*"))
end

local function add_text(tree, field, tvb, off, width)
  if width <= 0 or off + width > tvb:len() then return off + width end
  tree:add(field, tvb(off, width), field_text(tvb(off, width)))
  return off + width
end

local function le32(tree, field, tvb, off)
  if off + 4 > tvb:len() then return off + 4 end
  tree:add_le(field, tvb(off, 4))
  return off + 4
end

local function need(tree, tvb, want)
  if tvb:len() < want then
    tree:add_proto_expert_info(ef.payload_short,
      string.format("Payload of %d bytes, its layout needs %d", tvb:len(), want))
    return false
  end
  return true
end

local function descriptor(tree, tvb)
  local nw, hw = learned.name_width, learned.help_width
  -- Without a table list seen, take the widths the payload's length allows.
  local u = tvb:len() - 19
  if u ~= nw + hw and u > 0 then nw = math.min(30, u); hw = u - nw end
  local off = add_text(tree, pf.name, tvb, 0, nw)
  off = add_text(tree, pf.help, tvb, off, hw)
  off = add_text(tree, pf.unit, tvb, off, 3)
  off = le32(tree, pf.min, tvb, off)
  off = le32(tree, pf.max, tvb, off)
  off = le32(tree, pf.default, tvb, off)
  return off
end

local function product_record(tree, tvb, off)
  if not learned.tw then return end
  for f = 1, #learned.tw do
    off = add_text(tree, pf.text_field, tvb, off, learned.tw[f])
  end
  while off + 4 <= tvb:len() do
    tree:add_le(pf.int_field, tvb(off, 4))
    off = off + 4
  end
end

local function values(tree, tvb, off, name)
  local sub = tree:add(pf.block, tvb(off), name)
  local i = 0
  while off + 4 <= tvb:len() do
    sub:add_le(pf.value, tvb(off, 4)):prepend_text(string.format("[%d] ", i))
    off, i = off + 4, i + 1
  end
end

-- Requests: parameters from frame offset 8.
local requests = {
  [64] = function(tree, tvb)
    if need(tree, tvb, 2) then tree:add(pf.table, tvb(0, 1)); tree:add(pf.row, tvb(1, 1)) end
  end,
  [60] = function(tree, tvb)
    if need(tree, tvb, 2) then tree:add(pf.unused, tvb(0, 1)); tree:add(pf.field_no, tvb(1, 1)) end
  end,
  [63] = function(tree, tvb)
    if not need(tree, tvb, 1) then return end
    tree:add(pf.table, tvb(0, 1))
    values(tree, tvb, 1, "Table values")
  end,
  [50] = function(tree, tvb)
    if need(tree, tvb, 2) then tree:add_le(pf.product, tvb(0, 2)) end
  end,
  [31] = function(tree, tvb)
    if not need(tree, tvb, 2) then return end
    tree:add_le(pf.product, tvb(0, 2))
    product_record(tree, tvb, 2)
  end,
}
for code, name in pairs(blocks_write) do
  requests[code] = function(tree, tvb) values(tree, tvb, 0, name) end
end

-- Replies: payload from frame offset 9.
local replies = {
  [62] = function(tree, tvb, visited)
    if not need(tree, tvb, 4) then return end
    tree:add(pf.name_width, tvb(0, 1))
    tree:add(pf.help_width, tvb(1, 1))
    tree:add(pf.table_count, tvb(2, 1))
    tree:add(pf.code_width, tvb(3, 1))
    if not visited then
      learned.name_width, learned.help_width = tvb(0, 1):uint(), tvb(1, 1):uint()
    end
    local c, off = tvb(3, 1):uint(), 4
    for _ = 1, 3 do off = add_text(tree, pf.access_code, tvb, off, c) end
    for t = 0, tvb(2, 1):uint() - 1 do
      if off + 32 > tvb:len() then break end
      local sub = tree:add(pf.table_name, tvb(off, 30), field_text(tvb(off, 30)))
      sub:prepend_text(string.format("[%d] ", t))
      sub:add(pf.par_count, tvb(off + 30, 1))
      sub:add(pf.level, tvb(off + 31, 1))
      off = off + 32
    end
  end,
  [64] = function(tree, tvb)
    le32(tree, pf.value, tvb, descriptor(tree, tvb))
  end,
  [60] = function(tree, tvb) descriptor(tree, tvb) end,
  [61] = function(tree, tvb, visited)
    if not need(tree, tvb, 34) then return end
    add_text(tree, pf.title, tvb, 0, 30)
    tree:add(pf.unused, tvb(30, 1))
    tree:add_le(pf.capacity, tvb(31, 2))
    tree:add(pf.tf, tvb(33, 1))
    local tf, tw = tvb(33, 1):uint(), {}
    for f = 1, tf do
      if 33 + f >= tvb:len() then break end
      tree:add(pf.tw, tvb(33 + f, 1))
      tw[f] = tvb(33 + f, 1):uint()
    end
    if 34 + tf < tvb:len() then tree:add(pf.ic, tvb(34 + tf, 1)) end
    if not visited then learned.tw = tw end
  end,
  [50] = function(tree, tvb)
    if tvb:len() == 4 then
      tree:add_le(pf.prod_count, tvb(0, 2))
      tree:add(pf.unused, tvb(2, 2))
    else
      product_record(tree, tvb, 0)
    end
  end,
  [31] = function(tree, tvb) if tvb:len() > 0 then tree:add(pf.unused, tvb()) end end,
  [70] = function(tree, tvb)
    if tvb:len() > 0 then tree:add(pf.version, tvb(), field_text(tvb())) end
  end,
  [51] = function(tree, tvb)
    if not need(tree, tvb, 56) then return end
    tree:add(pf.comstat, tvb(0, 4))
    tree:add_le(pf.t, tvb(4, 4))
    tree:add_le(pf.ls, tvb(8, 4))
    tree:add(pf.rs, tvb(12, 1))
    tree:add(pf.st, tvb(13, 1))
    tree:add(pf.menu_line, tvb(14, 1))
    tree:add(pf.bottom_bar, tvb(15, 1))
    tree:add(pf.port2, tvb(16, 4))
    for i = 0, 5 do tree:add_le(pf.weight, tvb(20 + 4 * i, 4)):prepend_text(string.format("[%d] ", i)) end
    tree:add_le(pf.weigh_time, tvb(44, 2))
    tree:add_le(pf.error_flags, tvb(46, 4))
    tree:add(pf.unused, tvb(50, 2))
    tree:add(pf.web_debug, tvb(52, 4))
  end,
  [14] = function(tree, tvb)
    if not need(tree, tvb, 4) then return end
    tree:add_le(pf.samples, tvb(0, 4))
    local n, off = tvb(0, 4):le_uint(), 4
    for i = 0, n - 1 do
      if off + 12 > tvb:len() then
        need(tree, tvb, 4 + 12 * n)
        break
      end
      local s = tree:add(pf.sample, tvb(off, 12)):set_text(string.format("Sample %d", i))
      s:add_le(pf.real, tvb(off, 4))
      s:add_le(pf.filtered, tvb(off + 4, 4))
      local fl = s:add(pf.flags, tvb(off + 8, 1))
      for _, f in ipairs({ pf.f_sensor, pf.f_out1, pf.f_out2, pf.f_out3, pf.f_bar, pf.f_valid }) do
        fl:add(f, tvb(off + 8, 1))
      end
      -- The calculated weight: the word at 8 shifted right by 8, sign kept.
      s:add(pf.calc, tvb(off + 9, 3), math.floor(tvb(off + 8, 4):le_int() / 256))
      off = off + 12
    end
  end,
}
for code, name in pairs(blocks_read) do
  replies[code] = function(tree, tvb) values(tree, tvb, 0, name) end
end

-- The reply belongs to the oldest unanswered request of its code in the same
-- connection (the device's counter is its own, not the request's).
local function link(tvb, pinfo, tree, is_reply, cmd, key)
  local stream = stream_id()
  if not pinfo.visited then
    pending[stream] = pending[stream] or {}
    local q = pending[stream]
    if not is_reply then
      q[#q + 1] = { cmd = cmd, frame = pinfo.number, key = key }
    else
      for i, r in ipairs(q) do
        if r.cmd == cmd then
          pairs_of[key] = { request = r.frame }
          pairs_of[r.key] = { response = pinfo.number }
          table.remove(q, i)
          break
        end
      end
    end
  end
  local pair = pairs_of[key]
  if pair and pair.request then tree:add(pf.request_in, tvb(7, 1), pair.request):set_generated() end
  if pair and pair.response then tree:add(pf.response_in, tvb(7, 1), pair.response):set_generated() end
end

local function checksum_of(tvb, last)
  local sum = 0
  for i = 1, last do sum = (sum + tvb(i, 1):uint()) % 65536 end
  return sum
end

-- One whole frame of `tvb`, at offset `at` of the segment (for the pairing key).
local function dissect_frame(tvb, pinfo, root, is_reply, at)
  local len = tvb:len()
  local parnum = tvb(5, 2):uint()
  local cmd = tvb(7, 1):uint()
  local name = command_names[cmd] or "unknown command"
  local tree = root:add(p, tvb(), string.format("RW4000 %s %d (%s)",
                        is_reply and "reply" or "request", cmd, name))
  tree:add(pf.stx, tvb(0, 1))
  local ids = tree:add(pf.ids, tvb(1, 1))
  tree:add(pf.idm, tvb(2, 1))
  if tvb(1, 1):uint() ~= 0 or tvb(2, 1):uint() ~= 1 then ids:add_proto_expert_info(ef.bad_header) end
  tree:add(pf.cnh, tvb(3, 1))
  tree:add(pf.cnl, tvb(4, 1))
  tree:add(pf.counter, tvb(3, 2)):set_generated()
  tree:add(pf.pnh, tvb(5, 1))
  tree:add(pf.pnl, tvb(6, 1))
  tree:add(pf.parnum, tvb(5, 2)):set_generated()
  tree:add(pf.cmd, tvb(7, 1))
  tree:add(pf.reply, tvb(7, 1), is_reply):set_generated()

  local summary
  local body_tree
  if is_reply then
    if parnum < 1 then
      tree:add_proto_expert_info(ef.short, "Short frame: a reply carries at least the ACK byte")
    else
      local ack = tree:add(pf.ack, tvb(8, 1))
      if tvb(8, 1):uint() ~= ACK then ack:add_proto_expert_info(ef.nak) end
      if parnum > 1 then
        body_tree = tree:add(pf.payload, tvb(9, parnum - 1))
        local handler = replies[cmd]
        if handler then handler(body_tree, tvb(9, parnum - 1):tvb(), pinfo.visited) end
      end
    end
  elseif parnum > 0 then
    body_tree = tree:add(pf.params, tvb(8, parnum))
    local handler = requests[cmd]
    if handler then handler(body_tree, tvb(8, parnum):tvb()) end
  end

  tree:add(pf.ckh, tvb(parnum + 8, 1))
  tree:add(pf.ckl, tvb(parnum + 9, 1))
  local sent = tvb(parnum + 8, 2):uint()
  local calc = checksum_of(tvb, parnum + 7)
  local ck = tree:add(pf.checksum, tvb(parnum + 8, 2))
  ck:set_generated()
  tree:add(pf.checksum_calc, tvb(parnum + 8, 2), calc):set_generated()
  local bad = sent ~= calc
  tree:add(pf.checksum_bad, tvb(parnum + 8, 2), bad):set_generated()
  if bad then
    ck:add_proto_expert_info(ef.checksum,
      string.format("Bad checksum: 0x%04x, computed 0x%04x", sent, calc))
  end
  local etx = tree:add(pf.etx, tvb(parnum + 10, 1))
  if tvb(parnum + 10, 1):uint() ~= ETX then etx:add_proto_expert_info(ef.bad_etx) end

  link(tvb, pinfo, tree, is_reply, cmd, pinfo.number .. ":" .. at)
  summary = string.format("%s %d %s%s", is_reply and "Reply" or "Request", cmd, name,
                          bad and " [BAD CHECKSUM]" or "")
  return summary
end

------------------------------------------------------------------------------
-- Boot loader text lines on the main port

local pb = Proto("rw4000boot", "RW4000 boot loader")
local bf = {
  message = ProtoField.string("rw4000boot.message", "Message"),
  kind = ProtoField.string("rw4000boot.kind", "Kind"),
  ok = ProtoField.bool("rw4000boot.ok", "Success"),
  text = ProtoField.string("rw4000boot.text", "Text"),
}
pb.fields = bf
local boot_fail = ProtoExpert.new("rw4000boot.failed", "The boot loader answered with a failure",
                                  expert.group.RESPONSE_CODE, expert.severity.WARN)
pb.experts = { boot_fail }

local boot_requests = { F = "version query", B = "switch to boot mode", U = "start of upload",
                        W = "write the received firmware", S = "status query", R = "reset" }
local boot_status = { ["0"] = "IDLE", ["1"] = "STARTED", ["2"] = "WRITING", ["3"] = "FAILED",
                      ["4"] = "WRITED" }

local function is_text(tvb)
  for i = 0, tvb:len() - 1 do
    local b = tvb(i, 1):uint()
    if (b < 0x20 or b > 0x7E) and b ~= 0x0D and b ~= 0x0A then return false end
  end
  return tvb:len() > 0
end

local function dissect_boot(tvb, pinfo, root, is_reply)
  pinfo.cols.protocol = "RW4000BOOT"
  local text = tvb():string()
  local tree = root:add(pb, tvb())
  tree:add(bf.message, tvb(), text)
  local kind
  if is_reply then
    local ok = text:sub(1, 1) == "0"
    local item = tree:add(bf.ok, tvb(0, 1), ok)
    if not ok then item:add_proto_expert_info(boot_fail) end
    kind = ok and "acknowledgement" or "failure"
    if tvb:len() > 1 then
      local rest = text:sub(2)
      tree:add(bf.text, tvb(1), rest)
      if #rest == 1 and boot_status[rest] then kind = "status " .. boot_status[rest] end
    end
  elseif text:sub(1, 1) == ":" then
    kind = "firmware line"
  else
    kind = boot_requests[text:sub(1, 1)] or "unknown"
  end
  tree:add(bf.kind, tvb(), kind):set_generated()
  tree:append_text(string.format(", %s: %s", is_reply and "reply" or "request", kind))
  pinfo.cols.info = string.format("Boot loader %s: %s %s", is_reply and "reply" or "request",
                                  kind, text:sub(1, 40))
  return tvb:len()
end

------------------------------------------------------------------------------
-- The main port: frames reassembled across segments, several in one segment

function p.dissector(tvb, pinfo, root)
  local len = tvb:len()
  local is_reply = pinfo.src_port == MAIN_PORT
  if len > 0 and tvb(0, 1):uint() ~= STX and is_text(tvb) then
    return dissect_boot(tvb, pinfo, root, is_reply)
  end
  pinfo.cols.protocol = "RW4000"
  local infos, off = {}, 0
  while off < len do
    if tvb(off, 1):uint() ~= STX then
      -- Bytes before the next STX are not a frame.
      local stop = off + 1
      while stop < len and tvb(stop, 1):uint() ~= STX do stop = stop + 1 end
      local t = root:add(p, tvb(off, stop - off), "RW4000 stray bytes")
      t:add_proto_expert_info(ef.stray)
      infos[#infos + 1] = "stray bytes"
      off = stop
    else
      local rest = len - off
      if rest < 7 then
        pinfo.desegment_offset = off
        pinfo.desegment_len = DESEGMENT_ONE_MORE_SEGMENT
        break
      end
      local flen = tvb(off + 5, 2):uint() + 11
      if rest < flen then
        pinfo.desegment_offset = off
        pinfo.desegment_len = flen - rest
        break
      end
      infos[#infos + 1] = dissect_frame(tvb(off, flen):tvb(), pinfo, root, is_reply, off)
      off = off + flen
    end
  end
  if #infos > 0 then pinfo.cols.info = table.concat(infos, "; ") end
  return len
end

------------------------------------------------------------------------------
-- Integrator text messages: STX, text, ETX, BCC (XOR of the text)

local pi = Proto("rw4000int", "RW4000 integrator link")
local iff = {
  stx = ProtoField.uint8("rw4000int.stx", "STX", base.HEX),
  text = ProtoField.string("rw4000int.text", "Text"),
  code = ProtoField.uint16("rw4000int.code", "Code"),
  control = ProtoField.uint8("rw4000int.control", "Control", base.HEX, { [ACK] = "ACK", [NAK] = "NAK", [9] = "TAB" }),
  field = ProtoField.string("rw4000int.field", "Field"),
  etx = ProtoField.uint8("rw4000int.etx", "ETX", base.HEX),
  bcc = ProtoField.uint8("rw4000int.bcc", "BCC", base.HEX),
  bcc_calc = ProtoField.uint8("rw4000int.bcc_calc", "BCC computed", base.HEX),
  bcc_bad = ProtoField.bool("rw4000int.bcc_bad", "BCC bad"),
}
pi.fields = iff
local bcc_expert = ProtoExpert.new("rw4000int.bcc_bad.expert", "Bad BCC",
                                   expert.group.CHECKSUM, expert.severity.WARN)
local int_stray = ProtoExpert.new("rw4000int.stray", "Bytes outside a message",
                                  expert.group.MALFORMED, expert.severity.WARN)
pi.experts = { bcc_expert, int_stray }

local function dissect_message(tvb, pinfo, root)
  local n = tvb:len() - 3
  local tree = root:add(pi, tvb())
  tree:add(iff.stx, tvb(0, 1))
  local text = n > 0 and tvb(1, n):string() or ""
  tree:add(iff.text, tvb(1, math.max(n, 0)), text)
  local info = text
  if n >= 3 and text:match("^%d%d%d") then
    local code = tonumber(text:sub(1, 3))
    tree:add(iff.code, tvb(1, 3), code)
    local off = 4
    if n > 3 then
      tree:add(iff.control, tvb(4, 1))
      off = 5
    end
    local start = off
    for i = off, n + 1 do
      if i == n + 1 or tvb(i, 1):uint() == 9 then
        if i > start then tree:add(iff.field, tvb(start, i - start)) end
        start = i + 1
      end
    end
    info = string.format("%03d", code)
    tree:append_text(string.format(", code %03d", code))
  end
  tree:add(iff.etx, tvb(n + 1, 1))
  local calc = 0
  for i = 1, n do calc = bit32.bxor(calc, tvb(i, 1):uint()) end
  local bcc = tvb(n + 2, 1):uint()
  local item = tree:add(iff.bcc, tvb(n + 2, 1))
  tree:add(iff.bcc_calc, tvb(n + 2, 1), calc):set_generated()
  tree:add(iff.bcc_bad, tvb(n + 2, 1), bcc ~= calc):set_generated()
  if bcc ~= calc then
    item:add_proto_expert_info(bcc_expert, string.format("Bad BCC: 0x%02x, computed 0x%02x", bcc, calc))
    info = info .. " [BAD BCC]"
  end
  return info
end

function pi.dissector(tvb, pinfo, root)
  pinfo.cols.protocol = "RW4000INT"
  local len, off, infos = tvb:len(), 0, {}
  while off < len do
    if tvb(off, 1):uint() ~= STX then
      local stop = off + 1
      while stop < len and tvb(stop, 1):uint() ~= STX do stop = stop + 1 end
      root:add(pi, tvb(off, stop - off), "RW4000 integrator stray bytes"):add_proto_expert_info(int_stray)
      off = stop
    else
      local etx = off + 1
      while etx < len and tvb(etx, 1):uint() ~= ETX do etx = etx + 1 end
      if etx + 1 >= len then  -- no ETX yet, or no BCC after it
        pinfo.desegment_offset = off
        pinfo.desegment_len = DESEGMENT_ONE_MORE_SEGMENT
        break
      end
      infos[#infos + 1] = dissect_message(tvb(off, etx + 2 - off):tvb(), pinfo, root)
      off = etx + 2
    end
  end
  if #infos > 0 then pinfo.cols.info = "Integrator " .. table.concat(infos, "; ") end
  return len
end

local tcp_port = DissectorTable.get("tcp.port")
tcp_port:add(MAIN_PORT, p)
for _, port in ipairs(INTEGRATOR_PORTS) do tcp_port:add(port, pi) end
