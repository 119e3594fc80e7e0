/*
 * Keeps the usage counters as tag/value pairs sorted by tag, and maps run-time texts to tags
 * through a case-folded index. Each method that reads or changes them takes a recursive lock, so
 * locked calls can nest, as addn does inside fromXML. The Track methods turn controls, actions and
 * texts into tags and count them through TrackTag, which also drops repeats. A control's or
 * action's tag is cached in its StatsTag, so its name is looked up once. toXML and fromXML write
 * and read the STATS element. UsageStats returns the collector given to SetUsageStats, or an inert
 * one.
 */
#include "online/UsageStats.h"

#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLNames.h"
#include "online/StatUpdateThread.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"

#include <algorithm>
#include <limits>

namespace {

const QString kFixedMarker = QStringLiteral("Val-");
const QString kDatePattern = QStringLiteral("yyyy/mm/dd hh:nn:ss");

TSarnCollectStats* gUsageStats = nullptr;

// The name a control counts under: the digits right after its first "_" left out.
QString ControlBaseName(const TControl* control) {
  QString name = control->Name();
  const qsizetype underscore = name.indexOf(u'_');
  if (underscore < 0) return name;
  qsizetype end = underscore + 1;
  while (end < name.size() && name[end].isDigit())
    ++end;
  // Only the run of digits right after the first "_" is removed: "btnPlay_12x" becomes "btnPlay_x"
  // and "cb_3" becomes "cb_". Digits after a later "_" are kept.
  return name.remove(underscore + 1, end - underscore - 1);
}

QString ActionBaseName(const TAction* action) {
  return action->HelpKeyword().isEmpty() ? action->Name() : action->HelpKeyword();
}

// The period's start is written with the user's separators; a file written under other separators, or
// with the plain "/" and ":", still reads.
TFormatSettings DateSettings(const QString& dateSeparator, const QString& timeSeparator) {
  TFormatSettings settings = FormatSettings();
  settings.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
  settings.LongTimeFormat = QStringLiteral("hh:nn:ss");
  settings.DateSeparator = dateSeparator;
  settings.TimeSeparator = timeSeparator;
  return settings;
}

TDateTime ReadPeriodStart(const QString& text) {
  TDateTime value = 0;
  const TFormatSettings& user = FormatSettings();
  // The user's separators are tried first, then "/" and ":". If neither reads, the period starts
  // now, so an unreadable start does not stop the load.
  if (TryStrToDateTime(text, value, DateSettings(user.DateSeparator, user.TimeSeparator))) return value;
  if (TryStrToDateTime(text, value, DateSettings(QStringLiteral("/"), QStringLiteral(":")))) return value;
  return NowUTC();
}

// Adds n to the tag's counter, creating it in tag order; saturates instead of overflowing.
void AddCount(std::vector<TStat>& counters, int tag, int n) {
  // Inserting at the lower bound keeps the vector sorted by tag, which Count's binary search and
  // the order of the written XML depend on.
  auto it = std::lower_bound(counters.begin(), counters.end(), tag, [](const TStat& s, int t) { return s.tag < t; });
  if (it == counters.end() || it->tag != tag) it = counters.insert(it, TStat{tag, 0});
  // The sum is taken in 64 bits and then clamped: a value of 2147483647 plus 1 stays 2147483647,
  // and a large negative n stops at the int32 minimum.
  const int64_t sum = int64_t(it->value) + n;
  it->value =
      int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A decimal count, -1 when the text is not one.
int CountFromText(QStringView text) {
  bool ok = false;
  // Surrounding spaces are ignored: " 12" gives 12, while "12a" or an empty text gives -1. A
  // negative text gives its negative value, which fromXML then skips.
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : -1;
}

} // namespace

// A new collector's counting period starts at the moment it is made.
TSarnCollectStats::TSarnCollectStats(TComponent* AOwner) : TComponent(AOwner), fCheckpoint(NowUTC()) {}

TSarnCollectStats::~TSarnCollectStats() {
  // Clearing the global pointer makes UsageStats fall back to the inert collector instead of this
  // one.
  if (gUsageStats == this) gUsageStats = nullptr;
  // A running upload is told to end and leaves the counters alone; its end handler finds no thread.
  if (std::unique_ptr<TStatUpdateThread> running = std::move(updateThread)) {
    // The thread is told to stop and then waited for, so it has ended before the members it uses
    // are destroyed after this body.
    running->Terminate();
    running->WaitFor();
  }
}

void TSarnCollectStats::addn(int tag, int n) {
  std::lock_guard guard(lock);
  AddCount(data, tag, n);
}

int TSarnCollectStats::Count(int tag) const {
  std::lock_guard guard(lock);
  auto it = std::lower_bound(data.begin(), data.end(), tag, [](const TStat& s, int t) { return s.tag < t; });
  return it != data.end() && it->tag == tag ? it->value : 0;
}

void TSarnCollectStats::TrackTag(int tag, bool noRepeat) {
  // -1 means "never counted". It also leaves fLastTag alone, so the next repeat check still
  // compares with the tag before it.
  if (tag == -1) return;
  // With noRepeat, the same tag twice in a row counts once; fLastTag is updated either way.
  // Logging does not depend on whether tracking is on.
  if (!(noRepeat && tag == fLastTag)) {
    if (fTracking) add1(tag);
    if (LoggingEnabled) LogLine(QStringLiteral("Track: ") + StringFromTag(tag));
  }
  fLastTag = tag;
}

void TSarnCollectStats::TrackComponent(TComponent* component, bool noRepeat) {
  // Only Tags from 1 up to the int32 maximum are counted; 0, negative and wider values are
  // ignored.
  if (component && component->Tag() > 0 && component->Tag() <= std::numeric_limits<int32_t>::max())
    TrackTag(int(component->Tag()), noRepeat);
}

void TSarnCollectStats::TrackControl(TControl* control, bool noRepeat) {
  if (!control) return;
  // A StatsTag of 0 means not yet looked up. The tag found from the name is stored, so later calls
  // skip the lookup.
  if (control->StatsTag() == 0) control->SetStatsTag(TagFromString(ControlBaseName(control)));
  TrackTag(control->StatsTag(), noRepeat);
}

int TSarnCollectStats::OutcomeTag(TControl* control, const QString& base, const QStringList& outcomes, int index) {
  // An index outside the outcomes, such as a radio group's ItemIndex of -1, gives -1 and counts
  // nothing.
  if (control->StatsTag() == -1 || index < 0 || index >= outcomes.size()) return -1;
  if (control->StatsTag() == 0) {
    // On first use every outcome's text is registered in order, so new outcome texts get
    // consecutive tags and the control keeps the first one.
    control->SetStatsTag(TagFromString(base + outcomes.first()));
    for (int i = 1; i < outcomes.size(); ++i)
      TagFromString(base + outcomes[i]);
  }
  // A fixed tag counts its outcomes from itself: a StatsTag of 10 counts "off" as 10 and "on" as
  // 11. A run-time tag instead looks up the outcome's text, such as "name:on".
  if (control->StatsTag() < kStatsTagBase) return control->StatsTag() + index;
  return TagFromString(base + outcomes[index]);
}

void TSarnCollectStats::TrackCheckBox(TCheckBox* checkBox) {
  if (!checkBox) return;
  static const QStringList outcomes{QStringLiteral(":off"), QStringLiteral(":on")};
  TrackTag(OutcomeTag(checkBox, ControlBaseName(checkBox), outcomes, checkBox->Checked() ? 1 : 0), false);
}

void TSarnCollectStats::TrackRadioGroup(TRadioGroup* radioGroup) {
  // A group without items returns before any tag is assigned.
  if (!radioGroup || radioGroup->Items().isEmpty()) return;
  QStringList outcomes;
  for (const QString& item : radioGroup->Items())
    outcomes << QStringLiteral(":") + item;
  TrackTag(OutcomeTag(radioGroup, ControlBaseName(radioGroup), outcomes, radioGroup->ItemIndex()), false);
}

void TSarnCollectStats::TrackUpDown(TUpDown* upDown, TUDBtnType kind) {
  if (!upDown) return;
  static const QStringList outcomes{QStringLiteral(":Up"), QStringLiteral(":Down")};
  TrackTag(OutcomeTag(upDown, ControlBaseName(upDown), outcomes, kind == TUDBtnType::btNext ? 0 : 1), false);
}

void TSarnCollectStats::TrackAction(TAction* action, bool noRepeat) {
  TrackAction(QString(), action, noRepeat);
}

void TSarnCollectStats::TrackAction(const QString& prefix, TAction* action, bool noRepeat) {
  if (!action) return;
  if (action->StatsTag() == 0) {
    const QString base = ActionBaseName(action);
    // Example: the prefix "Main" with the keyword "Open" registers "Main\Open"; without a prefix
    // the text is "Open".
    action->SetStatsTag(TagFromString(prefix.isEmpty() ? base : prefix + QStringLiteral("\\") + base));
  }
  TrackTag(action->StatsTag(), noRepeat);
}

void TSarnCollectStats::TrackString(const QString& text, bool noRepeat) {
  TrackTag(TagFromString(text), noRepeat);
}

void TSarnCollectStats::TrackStringChange(const QString& text) {
  // This comparison is case-sensitive, while TagFromString ignores case, so "Open" followed by
  // "open" counts twice under one tag.
  if (text == fLastString) return;
  TrackString(text, false);
  fLastString = text;
}

int TSarnCollectStats::TagFromString(const QString& s) {
  // The fixed tags lie below the run-time ones: any other number would count under the tag of a text.
  if (s.startsWith(kFixedMarker)) {
    bool ok = false;
    const int n = QStringView(s).mid(kFixedMarker.size()).toInt(&ok);
    // "Val-7" gives 7. "Val-100" and "Val-abc" give -1, so a text with the marker never becomes a
    // run-time tag.
    return ok && n >= 0 && n < kStatsTagBase ? n : -1;
  }
  std::lock_guard guard(lock);
  // "Play" and "PLAY" share one tag, and StringFromTag returns the spelling seen first.
  const QString key = s.toCaseFolded();
  auto it = fTrackedIndex.constFind(key);
  if (it != fTrackedIndex.constEnd()) return kStatsTagBase + *it;
  // The first new text gets tag 100, the next 101, and so on.
  const int index = int(fTrackedStrings.size());
  fTrackedStrings.append(s);
  fTrackedIndex.insert(key, index);
  return kStatsTagBase + index;
}

QString TSarnCollectStats::StringFromTag(int tag) const {
  // Every tag below 100, including 0 and negative tags, gives "Val-N" without taking the lock. An
  // unregistered tag from 100 up gives an empty string through value().
  if (tag < kStatsTagBase) return kFixedMarker + QString::number(tag);
  std::lock_guard guard(lock);
  return fTrackedStrings.value(tag - kStatsTagBase);
}

TXMLElement* TSarnCollectStats::asXML(TXMLStyle style) {
  auto* element = new TXMLElement(nullptr, QStringLiteral("STATS"));
  toXML(element, style);
  return element;
}

TXMLElement* TSarnCollectStats::asStoredXML() {
  std::lock_guard guard(lock);
  // With no upload pending this is plain asXML. The recursive lock lets toXML lock again inside
  // it.
  if (!fUnconfirmedPending) return asXML(TXMLDataInAttributes);
  // Zero counters are pruned from the live data first. The copy then gets the unconfirmed counts
  // merged in through AddCount, saturating as addn does, and is written with the unconfirmed
  // upload's period start.
  prune();
  std::vector<TStat> counters = data;
  for (const TStat& s : fUnconfirmed)
    AddCount(counters, s.tag, s.value);
  auto* element = new TXMLElement(nullptr, QStringLiteral("STATS"));
  WriteXML(element, counters, fUnconfirmedStart);
  return element;
}

void TSarnCollectStats::toXML(TXMLElement* element, TXMLStyle) {
  std::lock_guard guard(lock);
  prune();
  WriteXML(element, data, fCheckpoint);
}

void TSarnCollectStats::WriteXML(TXMLElement* element, const std::vector<TStat>& counters, TDateTime start) {
  // Existing DATES and DATA children are reused, so writing into an element that already has them
  // replaces their contents instead of adding second copies.
  auto child = [element](const QString& name) {
    TXMLElement* e = element->GetFirstElementByName(name);
    return e ? e : element->NewElement(name);
  };
  TXMLElement* dates = child(QStringLiteral("DATES"));
  TXMLElement* dataElement = child(QStringLiteral("DATA"));
  // MARKER and BASE record the fixed-tag marker and the first run-time tag in the file.
  element->SetAttribute(QStringLiteral("MARKER"), kFixedMarker);
  element->SetAttribute(QStringLiteral("BASE"), QString::number(kStatsTagBase));
  dates->SetAttribute(QStringLiteral("DATESTART"), FormatDateTime(kDatePattern, start));
  dates->SetAttribute(QStringLiteral("DATEOFRECORD"), FormatDateTime(kDatePattern, NowUTC()));
  dataElement->Attributes().Clear();
  // Example: "Play" is written as the line "Play=12". A name such as "Next Frame" is not an XML
  // name, so it is written as "x-4=Next Frame=12", where 4 is the counter's position, and
  // StatsEntry later splits it at the last "=".
  for (size_t i = 0; i < counters.size(); ++i) {
    const QString name = StringFromTag(counters[i].tag);
    const QString count = QString::number(counters[i].value);
    // A text that could be taken for the name of an attribute of the other kind travels in one of them.
    if (!name.isEmpty() && IsXMLName(name) && !name.startsWith(QStringLiteral("x-"), Qt::CaseInsensitive))
      dataElement->Attributes().Add(name + QStringLiteral("=") + count);
    else
      dataElement->Attributes().Add(QStringLiteral("x-%1=%2=%3").arg(i).arg(name, count));
  }
}

void TSarnCollectStats::fromXML(const TXMLElement* element) {
  std::lock_guard guard(lock);
  // Only the counters are cleared; registered texts stay, so tags already cached in controls and
  // actions keep their meaning. The period's start changes only when DATES is present.
  data.clear();
  if (const TXMLElement* dates = element->GetFirstElementByName(QStringLiteral("DATES")))
    fCheckpoint = ReadPeriodStart(dates->GetAttribute(QStringLiteral("DATESTART")));
  const TXMLElement* dataElement = element->GetFirstElementByName(QStringLiteral("DATA"));
  if (!dataElement) return;
  for (int i = 0; i < dataElement->AttributeCount(); ++i) {
    const TStatsEntry entry = StatsEntry(dataElement->AttributeLine(i));
    // A new name is registered as a run-time tag. An entry with tag -1 or with a count that is
    // negative or unreadable is skipped.
    const int tag = TagFromString(entry.name.toString());
    const int n = CountFromText(entry.count);
    if (tag >= 0 && n >= 0) addn(tag, n);
  }
}

void TSarnCollectStats::purge(bool onlyZero) {
  std::lock_guard guard(lock);
  if (onlyZero)
    std::erase_if(data, [](const TStat& s) { return s.value == 0; });
  else
    data.clear();
}

TDateTime TSarnCollectStats::checkpoint() const {
  std::lock_guard guard(lock);
  return fCheckpoint;
}

void TSarnCollectStats::SetCheckpoint(TDateTime value) {
  std::lock_guard guard(lock);
  fCheckpoint = value;
}

// TDateTime differences are in days, so half a day since the checkpoint gives 0.5.
float TSarnCollectStats::currentAge() const {
  return float(NowUTC() - checkpoint());
}

TStatsEntry StatsEntry(QStringView attributeLine) {
  const QStringView value = AttributeLineValue(attributeLine);
  // Splitting at the last "=" keeps a name that contains "=" whole: "a=b=3" gives the name "a=b"
  // and the count "3". When the value has no "=", the name is the attribute's own name and the
  // count is its value.
  const qsizetype eq = value.lastIndexOf(u'=');
  if (eq < 0) return {AttributeLineName(attributeLine), value};
  return {value.left(eq), value.mid(eq + 1)};
}

void SetUsageStats(TSarnCollectStats* collector) {
  gUsageStats = collector;
}

TSarnCollectStats& UsageStats() {
  if (gUsageStats) return *gUsageStats;
  // Counts nothing; never freed, so that a late caller at the end of the program still finds it.
  static TSarnCollectStats* const inert = [] {
    auto* collector = new TSarnCollectStats(nullptr);
    // With tracking off, TrackTag counts nothing, but texts given to TagFromString are still
    // registered.
    collector->SetTracking(false);
    return collector;
  }();
  return *inert;
}
