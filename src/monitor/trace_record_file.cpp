/*
 * Writes the weight record. Sample lines collect in pending_ until flush writes them. finish adds
 * the trailer, flushes it and commits the replacing file. close drops whatever was not committed.
 */
#include "monitor/trace_record_file.h"

#include "base/text_format.h"

namespace vantor {

std::string traceRecordLine(const TraceSample& s) {
  return format("%6d; %6d; %6d; %6d\r\n", s.real, s.filtered, static_cast<int>(s.flags()),
                s.calculated());
}

std::string traceTrailerText(const TraceTrailer& v) {
  return "TimP; QpMe; InsP; Delt; TAcM; TAcN\r\n" +
         format("%4d; %4d; %4d; %4d; %4d; %4d\r\n", v[0], v[1], v[2], v[3], v[4], v[5]);
}

bool TraceRecordFile::open(const std::string& path, std::string& error) {
  close();
  if (!file_.open(path, error)) return false;
  path_ = path;
  return true;
}

bool TraceRecordFile::flush(std::string& error) {
  if (!file_.isOpen()) return false;
  // Moving the text out and clearing pending_ leaves it empty whether or not the write succeeds.
  const std::string lines = std::move(pending_);
  pending_.clear();
  return file_.write(ByteView(reinterpret_cast<const uint8_t*>(lines.data()), lines.size()), error);
}

bool TraceRecordFile::finish(const TraceTrailer& trailer, std::string& error) {
  if (!file_.isOpen()) return false;
  pending_ += traceTrailerText(trailer);
  // commit runs only after the trailer has been written.
  return flush(error) && file_.commit(error);
}

void TraceRecordFile::close() {
  pending_.clear();
  file_.abandon();
}

}  // namespace vantor
