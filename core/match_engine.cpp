#include "core/match_engine.h"

#include <algorithm>
#include <bit>
#include <new>
#include <vector>

#include "core/messages.h"
#include "core/codec.h"
#include "core/key_fill.h"
#include "core/normalise.h"
#include "core/sjis_text.h"
#include "core/str_format.h"

namespace tabulon {
namespace {

// The records of the chunk [first, first + count) the pass visits, in order:
// those the lookup marked and those where the progress turns (every step-th
// from serveAt). Every other record would be passed over without a line, a turn
// or a count.
void ListVisits(const CBaseLookup& lookup, std::int64_t first, std::size_t count, std::int64_t serveAt,
                std::int32_t step, std::vector<std::uint32_t>& visit) {
  visit.clear();
  std::int64_t turn = serveAt;
  for (std::size_t w = 0; w * 64 < count; ++w) {
    std::uint64_t marks = lookup.MarksOf(w);
    const std::int64_t wordFirst = first + static_cast<std::int64_t>(w * 64);
    const std::int64_t wordEnd = first + static_cast<std::int64_t>(std::min(count, w * 64 + 64));
    for (; turn < wordEnd; turn += step) marks |= std::uint64_t{1} << (turn - wordFirst);
    for (; marks; marks &= marks - 1) visit.push_back(static_cast<std::uint32_t>(w * 64) + std::countr_zero(marks));
  }
}

}  // namespace

CMatchEngine::CMatchEngine(EngineContext& ctx) : m_ctx(ctx) {}

CRunScope::CRunScope(EngineContext& ctx) : m_ctx(ctx), m_writer(ctx.options, ctx.view, ctx.chooser, ctx.messages) {}

CRunScope::~CRunScope() {
  if (!m_begun) return;
  if (m_screenOff) m_ctx.screenSaver->Restore();
  m_ctx.progress.Destroy();
}

bool CRunScope::Begin() {
  m_writer.GuardInputs({m_ctx.fileA.path, m_ctx.fileB.path});
  m_writer.SetRecode(PairInUtf8(m_ctx.fileA, m_ctx.fileB) ? m_ctx.recodeUtf8 : m_ctx.recodeSjis);
  if (!m_writer.Open()) return false;
  if (!m_writer.ToFile() && m_ctx.view.EndsInsideLine()) m_ctx.view.Append("\n");
  m_begun = true;
  m_ctx.progress.Create();
  m_screenOff = m_ctx.options.SCROFF != 0 && m_ctx.screenSaver;
  if (m_screenOff) m_ctx.screenSaver->SwitchOff();
  return true;
}

bool CRunScope::CloseReport(bool error) {
  if (!error) return m_writer.Close();
  m_writer.Abandon();
  return false;
}

RunOutcome CMatchEngine::RunCommand(Extract mode) {
  CAppOptions& o = m_ctx.options;
  RunOutcome outcome;
  if (m_ctx.fileA.path.empty() || m_ctx.fileB.path.empty()) {
    m_ctx.messages.Error(msg::Run().noFiles);
    return outcome;
  }
  if (!CheckColumnLists(o, m_ctx.fileA, m_ctx.fileB, m_ctx.messages)) return outcome;
  if (!m_ctx.view.IsModified() || m_ctx.messages.AskYesNo(msg::Run().discard)) m_ctx.view.Clear();

  if (!PrepareEncodings(m_ctx.fileA, m_ctx.fileB)) return outcome;
  m_ctx.view.SetUtf8(PairInUtf8(m_ctx.fileA, m_ctx.fileB));
  CRunScope scope(m_ctx);
  if (!scope.Begin()) return outcome;
  outcome.ran = true;
  ReseedKeyHash();
  const Direction direction = ClampDirection(o.EXECMODE);
  m_shared[0] = {};
  m_shared[1] = {};
  // Both ways, each file is once the other file of a pass, whose shared keys its
  // table counts exactly (an index means there are none); one way, the base
  // file's keys are counted as they are looked up.
  m_countBaseKeys = direction != Direction::BothWays;
  m_notes.Expect(direction == Direction::BothWays && o.EXPENT.empty());
  PassResult last;
  if (direction != Direction::BToA) {
    m_passFollows = direction == Direction::BothWays;
    last = RunPass(mode, m_ctx.progress, m_ctx.fileA, m_ctx.fileB, true, scope.Writer());
    outcome.output += last.output;
  }
  m_passFollows = false;
  if (direction == Direction::BToA || (direction == Direction::BothWays && !last.Stopped())) {
    last = RunPass(mode, m_ctx.progress, m_ctx.fileB, m_ctx.fileA, true, scope.Writer());
    outcome.output += last.output;
  }
  outcome.stop = last.stop;
  for (const CDataFile* file : {&m_ctx.fileA, &m_ctx.fileB})
    for (const SharedOf& s : m_shared)
      if (s.file == file && s.keys.records > 0) outcome.sharedKeys.push_back({file, s.keys});

  m_table.Release();
  m_index.Release();
  m_notes.Release();
  m_countBaseKeys = false;
  if (!scope.CloseReport(outcome.Error())) outcome.failed = true;
  return outcome;
}

bool CMatchEngine::PrepareEncodings(CDataFile& a, CDataFile& b) {
  const bool utf8 = PairInUtf8(a, b);
  for (CDataFile* file : {&a, &b}) {
    if (utf8) {
      if (HoldInUtf8(*file)) continue;
      m_ctx.messages.Error(msg::Run().noMemory);
      return false;
    }
    if (file->encoding == file->fileEncoding) continue;
    // Held in UTF-8 for an earlier pair: read again as it is, column choice kept.
    CAppOptions options = m_ctx.options;
    options.LOADCLEAR = 0;
    LoadContext load{options, m_ctx.messages};
    if (Load(file == &m_ctx.fileB ? 2 : 1, *file, true, load) != 1) {
      m_ctx.messages.Error(LoadFailureText(*file, msg::Load().cannotRead));
      return false;
    }
  }
  return true;
}

PassResult CMatchEngine::RunPass(Extract mode, IProgressPort& progress, CDataFile& base, CDataFile& other,
                                 bool showSummary, CReportWriter& writer) {
  // A directory run comes here for each pair it loaded.
  if (!PrepareEncodings(base, other)) return {0, PassStop::Error};
  try {
    return Pass(mode, progress, base, other, showSummary, writer);
  } catch (const std::bad_alloc&) {
    // The key table or a record's key could not grow: no report from this pass
    // can be trusted, and the program itself goes on.
    base.EndRead();
    other.EndRead();
    m_table.Release();
    m_index.Release();
    m_ctx.messages.Error(msg::Run().noMemory);
    return {0, PassStop::Error};
  }
}

// Fill the key table, arrange it, look the base file up, write the footer.
PassResult CMatchEngine::Pass(Extract mode, IProgressPort& progress, CDataFile& base, CDataFile& other,
                              bool showSummary, CReportWriter& writer) {
  const CAppOptions& o = m_ctx.options;
  const std::string start = CReportWriter::TimeStamp();
  const bool utf8 = PairInUtf8(base, other);
  const msg::ReportTexts& texts = utf8 ? msg::ReportUtf8() : msg::Report();
  if (o.INF != 0) {
    writer.Write(
        CReportWriter::HeaderLine(mode, base.path, base.recordCount, other.path, other.recordCount, start, texts));
    if (utf8)
      writer.Write(
          msg::EncodingLine(base.fileEncoding == TextEncoding::Utf8, other.fileEncoding == TextEncoding::Utf8));
    if (o.DETAILINF != 0) writer.Write(CReportWriter::OptionEchoLine(o, texts));
  }
  progress.SetFileTexts(PathForDisplay(base.path), PathForDisplay(other.path));
  progress.SetMessageText(msg::Run().building);
  progress.SetProgressPos(0);
  progress.SetProgressRange(base.recordCount);
  progress.SetLineCount(base.recordCount);
  // No larger than the files need: each pass makes its arrays for a whole chunk.
  const std::size_t most = static_cast<std::size_t>(std::max({base.recordCount, other.recordCount, 0})) + 1;
  PassContext pass(o, m_ctx.dates, mode, base, other, std::min(m_chunk, most), m_twoThreadMinimum);
  const CPassNotes::Use notes = m_notes.Start(base, other);

  // Fill and arrange: the other file's keys, unless the first pass's notes answer
  // this one (its records are then read for the lines alone).
  if (!other.BeginRead(pass.onMemory, m_ctx.messages)) return {0, PassStop::Error};
  CBaseLookup::Plan plan;
  bool otherUnique = false;
  if (!notes.answer) {
    KeyFillResult filled = FillKeys(pass, other, m_table, m_index, progress);
    if (filled.end == KeyFillResult::End::Cancelled) {
      writer.Write(CReportWriter::StopLine(texts));
      return {0, PassStop::Cancelled};
    }
    if (filled.end == KeyFillResult::End::ReadFailed) return {0, PassStop::Error};
    plan.useIndex = filled.useIndex;
    otherUnique = filled.shared.records == 0;
    NoteShared(other, std::move(filled.shared), true);
  }

  // Look up every record of the base file.
  progress.SetMessageText(msg::Run().checking);
  if (!base.BeginRead(pass.onMemory, m_ctx.messages)) {
    if (notes.answer) other.EndRead();
    m_table.Clear();
    return {0, PassStop::Error};
  }
  plan.note = notes.note;
  plan.countAll = m_countBaseKeys;
  // A first pass that notes counts only the base records that found nothing: the
  // notes are used only where no two others share a key.
  plan.countUnfound = notes.note && !m_countBaseKeys;
  const std::size_t baseRecords = static_cast<std::size_t>(std::max(base.recordCount, 0));
  if (plan.countAll) m_counter.Reset(baseRecords);
  if (plan.countUnfound) m_counter.Reset(baseRecords / 64);
  // Records found with equal values need their finder noted only where the second
  // pass gives them a line.
  if (plan.note) m_notes.Begin(base, other, Decide(o, mode, pass.layout.allColumns, true, true) != Verdict::Skip);
  std::int32_t hidden = 0;
  PassResult result = LookUp(pass, progress, base, other, plan, notes.answer, writer, hidden);
  base.EndRead();
  if (notes.answer) other.EndRead();
  m_table.Clear();
  if (base.ReadFailed()) return {result.output, PassStop::Error};
  // A pass that stopped early has not seen every key.
  if (!result.Stopped() && (plan.countAll || plan.countUnfound)) NoteShared(base, m_counter.Result(), false);
  if (plan.note) m_notes.Finish(!result.Stopped(), otherUnique);

  // The window's count waits for its next repaint: it shows the pass's own while
  // the summary is read.
  progress.ShowCounts();
  EndPass(result, hidden, start, texts, showSummary, writer);
  return result;
}

void CMatchEngine::EndPass(PassResult& result, std::int32_t hidden, const std::string& start,
                           const msg::ReportTexts& texts, bool showSummary, CReportWriter& writer) {
  const std::string end = CReportWriter::TimeStamp();
  if (m_ctx.options.INF != 0) writer.Write(CReportWriter::FooterLine(result.output, hidden, end, texts));
  // A report that did not reach its file in full is no success to announce.
  if (!writer.Flush()) {
    result.stop = PassStop::WriteFailed;
    return;
  }
  if (!showSummary) return;
  // A summary is read over the lines of its pass.
  m_ctx.view.ShowAll(m_passFollows && !result.Stopped());
  m_ctx.messages.Information(CReportWriter::SummaryText(result.output, start, end));
}

PassResult CMatchEngine::LookUp(PassContext& pass, IProgressPort& progress, CDataFile& base, const CDataFile& other,
                                CBaseLookup::Plan plan, bool fromNotes, CReportWriter& writer, std::int32_t& hidden) {
  PassResult result;
  // Each chunk's verdicts are worked out by two threads; then, record by record
  // and in order, the progress window is served, cancel is honoured and the lines
  // are written, exactly as if each record were handled alone.
  CBaseLookup lookup(pass, base, other, m_table, m_index, m_notes, plan);
  const std::int32_t step = ProgressStep(base.recordCount);
  std::int64_t serveAt = 0;  // every step-th record, counted on rather than divided
  std::vector<std::uint32_t> visit;
  visit.reserve(pass.chunk);
  for (std::int64_t first = 0; !result.Stopped(); first += static_cast<std::int64_t>(pass.chunk)) {
    const std::size_t count = pass.ReadChunk(base, first);
    pass.Share(count, [&](std::size_t from, std::size_t to, int worker) {
      pass.TakeInPlace(from, to);
      if (fromNotes)
        lookup.JudgeFromNotes(first, from, to, worker);
      else
        lookup.Judge(first, from, to, worker);
    });
    ListVisits(lookup, first, count, serveAt, step, visit);
    for (std::size_t v = 0; v < visit.size(); ++v) {
      const std::size_t j = visit[v];
      if (v + 16 < visit.size() && lookup.HashOf(visit[v + 16])) m_counter.Prefetch(lookup.HashOf(visit[v + 16]));
      if (lookup.HashOf(j) && m_counter.Add(lookup.HashOf(j)) && m_counter.Result().examples.size() < 3) {
        // The second record with this key: the key is an example (built again,
        // which happens for three keys at most).
        std::string key(pass.records[j]), compare;
        if (!pass.simple) pass.builders[0].BuildKey(pass.records[j], base, pass.layout, key, compare);
        m_counter.Result().examples.push_back(std::move(key));
      }
      const std::int64_t k = first + static_cast<std::int64_t>(j);
      // A record marked for its count alone, between turns: no call.
      if (k < serveAt && lookup.VerdictOf(j) == Verdict::Skip) continue;
      if (!WriteRecord(lookup, j, k, step, serveAt, progress, writer, result, hidden)) break;
    }
    if (count < pass.chunk) break;
  }
  return result;
}

bool CMatchEngine::WriteRecord(const CBaseLookup& lookup, std::size_t j, std::int64_t k, std::int32_t step,
                               std::int64_t& serveAt, IProgressPort& progress, CReportWriter& writer,
                               PassResult& result, std::int32_t& hidden) {
  if (k >= serveAt) {
    serveAt = k + step;
    progress.PumpMessages();
    if (progress.CancelRequested()) {
      writer.Write(CReportWriter::StopLine(lookup.Texts()));
      result.stop = PassStop::Cancelled;
      return false;
    }
    progress.SetProgressPos(static_cast<std::int32_t>(k + 1));
  }
  const Verdict verdict = lookup.VerdictOf(j);
  if (verdict == Verdict::Skip) return true;
  if (verdict == Verdict::Hidden) {
    ++hidden;
    return true;
  }
  ++result.output;
  if (!writer.Write(lookup.LineOf(j))) {
    result.stop = PassStop::WriteFailed;
    return false;
  }
  if (!writer.ToFile() && writer.ScreenLineCount() > m_ctx.options.MAXOUTNUM) {
    // The window's count stands at its final value while the message is read.
    progress.SetExtractCount(result.output);
    progress.ShowCounts();
    m_ctx.view.ShowAll(false);  // the lines up to the limit, under the message
    m_ctx.messages.Error(msg::Run().limit);
    writer.Write(CReportWriter::StopLine(lookup.Texts()));
    result.stop = PassStop::ScreenLimit;
    return false;
  }
  progress.SetExtractCount(result.output);
  return true;
}

void CMatchEngine::NoteShared(const CDataFile& file, SharedKeys keys, bool exact) {
  for (SharedOf& s : m_shared) {
    if (s.file == &file) {
      if (exact || !s.exact) s = {&file, std::move(keys), exact};
      return;
    }
  }
  for (SharedOf& s : m_shared) {
    if (!s.file) {
      s = {&file, std::move(keys), exact};
      return;
    }
  }
}

std::string SharedKeysText(const CDataFile& file, const SharedKeys& keys) {
  std::string examples;
  for (const std::string& key : keys.examples) {
    if (!examples.empty()) examples += ' ';
    examples += '[' + key + ']';
  }
  return StrFormatS(msg::Run().sharedKeys, NameForDisplay(file.path).c_str(), static_cast<long long>(keys.records),
                    examples.c_str());
}

}  // namespace tabulon
