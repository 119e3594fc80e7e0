/*
 * A cursor base class: TDataSet keeps the state (inactive, browse, edit, insert), the Bof and Eof
 * flags and the fields, while subclasses supply the Internal* steps and record access. A TField
 * reads and writes through its data set by field number, where 0 means unbound. Fields come either
 * from AddField before opening, kept across Close, or are made from the field definitions at Open,
 * then dropped at Close. Every move goes through scroll, which first posts an edit in progress and
 * then runs the BeforeScroll and AfterScroll hooks around the move.
 */
#include "platform/report/DataSet.h"

#include "platform/report/ReportPicture.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Streams.h"

#include <cmath>

TField::TField(TDataSet* DataSet, QString FieldName, TFieldType DataType, int Size)
    : fDataSet(DataSet), fFieldName(std::move(FieldName)), fDataType(DataType), fSize(Size) {}

bool TField::IsNull() const {
  // A null pointer asks GetFieldData only whether a value exists; a closed data set or an unbound
  // field counts as null.
  return !fDataSet->Active() || fFieldNo == 0 || !fDataSet->GetFieldData(*this, nullptr);
}

QVariant TField::Value() const {
  QVariant value;
  if (fDataSet->Active() && fFieldNo != 0 && fDataSet->GetFieldData(*this, &value)) return value;
  return QVariant();
}

QString TField::AsString() const {
  const QVariant value = Value();
  switch (fDataType) {
  case ftBoolean:
    return value.isValid() ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False")) : QString();
  case ftFloat:
    return value.isValid() ? FloatToStr(value.toDouble()) : QString();
  case ftDate:
  case ftTime:
  case ftDateTime:
    return value.isValid() ? DateTimeToStr(AsDateTime()) : QString();
  case ftBlob:
  case ftGraphic:
    return QString::fromLatin1(value.toByteArray());
  default:
    return value.toString();
  }
}

int TField::AsInteger() const {
  return Value().toInt();
}
double TField::AsFloat() const {
  return Value().toDouble();
}
bool TField::AsBoolean() const {
  return Value().toBool();
}

TDateTime TField::AsDateTime() const {
  const QVariant value = Value();
  if (!value.isValid()) return 0;
  switch (fDataType) {
  case ftDate:
    // ftDate holds a day number, paired with a time of 0; ftTime holds the milliseconds of the
    // day, paired with kDateDelta as day.
    return TimeStampToDateTime({0, value.toInt()});
  case ftTime:
    return TimeStampToDateTime({value.toInt(), kDateDelta});
  case ftDateTime: {
    const double ms = value.toDouble();
    // floor keeps the time part positive: a value of minus a quarter day gives day -1 plus three
    // quarters of a day.
    const double days = std::floor(ms / kMSecsPerDay);
    return TimeStampToDateTime({static_cast<int>(ms - days * kMSecsPerDay), static_cast<int>(days)});
  }
  default:
    return value.toDouble();
  }
}

void TField::SetValue(const QVariant& value) {
  // Writing needs edit or insert state; Edit, Insert or Append sets it.
  if (fDataSet->State() != dsEdit && fDataSet->State() != dsInsert)
    throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  fDataSet->SetFieldData(*this, value);
}

TDataSet::~TDataSet() = default;

std::shared_ptr<const TReportPicture> TDataSet::Picture(TField* field, bool sizeOnly) {
  return TReportPicture::Read(*CreateBlobStream(field, bmRead), sizeOnly);
}

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::Open() {
  if (Active()) return;
  fFieldDefs.clear();
  InternalOpen();
  bindFields();
  fState = dsBrowse;
  InternalFirst();
  // One record is fetched so that Eof is true at once for an empty data set; Bof is always true
  // after opening.
  fEof = GetRecord(gmNext) != grOK;
  fBof = true;
}

void TDataSet::Close() {
  if (!Active()) return;
  InternalClose();
  // Fields made by bindFields beyond the declared ones go; declared ones stay but become unbound.
  fFields.resize(fDeclaredFields);
  for (auto& f : fFields)
    f->fFieldNo = 0;
  fState = dsInactive;
  fEof = fBof = true;
}

void TDataSet::bindFields() {
  // Fields are made from the definitions only when none were declared; declared fields are then
  // bound by name, case-insensitively.
  if (fFields.empty())
    for (const TFieldDef& def : fFieldDefs)
      fFields.push_back(std::make_unique<TField>(this, def.Name, def.DataType, def.Size));
  // Labels go by position: the i-th definition's display name goes to the i-th field whatever its
  // name.
  for (size_t i = 0; i < fFields.size() && i < fFieldDefs.size(); ++i)
    fFields[i]->fDisplayLabel = fFieldDefs[i].DisplayName;
  for (auto& f : fFields) {
    f->fFieldNo = 0;
    for (const TFieldDef& def : fFieldDefs)
      if (SameText(def.Name, f->fFieldName)) {
        f->fFieldNo = def.FieldNo;
        break;
      }
  }
}

TField* TDataSet::AddField(const QString& name, TFieldType type, int size) {
  fFields.push_back(std::make_unique<TField>(this, name, type, size));
  // Every field up to the last AddField counts as declared and so survives Close.
  fDeclaredFields = fFields.size();
  return fFields.back().get();
}

TField* TDataSet::FindField(const QString& name) const {
  for (const auto& f : fFields)
    if (SameText(f->FieldName(), name)) return f.get();
  return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
  if (TField* f = FindField(name)) return f;
  throw EDatabaseError(Format(QStringLiteral("Field '%s' not found"), {name}));
}

void TDataSet::Resync() {
  // Bof and Eof both follow whether there is a current record, so both are true on an empty data
  // set.
  const bool has = GetRecord(gmCurrent) == grOK;
  fEof = !has;
  fBof = !has;
}

// Moving away from a record being edited keeps what was written to it.
void TDataSet::leaveEdit() {
  if (fState == dsEdit || fState == dsInsert) Post();
}

void TDataSet::scroll(const std::function<void()>& move) {
  // The order is check, post a pending edit, BeforeScroll, move, AfterScroll; a Post that throws
  // stops the move before any hook.
  CheckActive();
  leaveEdit();
  if (BeforeScroll) BeforeScroll(this);
  move();
  if (AfterScroll) AfterScroll(this);
}

void TDataSet::First() {
  scroll([this] {
    InternalFirst();
    const bool has = GetRecord(gmNext) == grOK;
    fBof = true;
    fEof = !has;
  });
}

void TDataSet::Next() {
  CheckActive();
  // At Eof nothing happens, not even the scroll hooks.
  if (fEof) return;
  scroll([this] {
    if (GetRecord(gmNext) == grOK)
      fBof = false;
    else
      fEof = true;
  });
}

void TDataSet::Prior() {
  CheckActive();
  if (fBof) return;
  scroll([this] {
    if (GetRecord(gmPrior) == grOK)
      fEof = false;
    else
      fBof = true;
  });
}

void TDataSet::Last() {
  scroll([this] {
    const bool has = InternalLast();
    fEof = true;
    // Eof is always true after the move; Bof only when there is no record.
    fBof = !has;
  });
}

void TDataSet::SetRecNo(int value) {
  CheckActive();
  // Only numbers from 1 to RecordCount other than the current one move the cursor.
  if (value == RecNo() || value < 1 || value > RecordCount()) return;
  scroll([this, value] {
    InternalSetRecNo(value);
    Resync();
  });
}

TBookmark TDataSet::GetBookmark() const {
  return Active() ? InternalGetBookmark() : nullptr;
}

// Unlike SetRecNo, runs no scroll hooks; a null bookmark does nothing.
void TDataSet::GotoBookmarkNoScroll(TBookmark bookmark) {
  CheckActive();
  if (!bookmark) return;
  leaveEdit();
  InternalGotoBookmark(bookmark);
  Resync();
}

void TDataSet::Insert() {
  CheckActive();
  leaveEdit();
  // An empty data set, or the cursor before its first record, takes the record first.
  const TInsertPlace place = fBof ? ipFirst : fEof ? ipLast : ipMiddle;
  InternalInsert(place);
  fState = dsInsert;
  Resync();
}

void TDataSet::Append() {
  CheckActive();
  leaveEdit();
  InternalInsert(ipLast);
  fState = dsInsert;
  Resync();
}

void TDataSet::AppendRecord(const QVariantList& values) {
  CheckActive();
  leaveEdit();
  // Adds the record directly, without entering insert state.
  InternalAddRecord(values);
  Resync();
}

void TDataSet::Edit() {
  CheckActive();
  // Already editing is no change; a current record is required.
  if (fState == dsEdit || fState == dsInsert) return;
  if (GetRecord(gmCurrent) != grOK) throw EDatabaseError(QStringLiteral("Cannot modify an empty dataset"));
  InternalEdit();
  fState = dsEdit;
}

void TDataSet::Post() {
  CheckActive();
  if (fState != dsEdit && fState != dsInsert)
    throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  InternalPost();
  fState = dsBrowse;
}

void TDataSet::Cancel() {
  CheckActive();
  // Outside edit or insert this does nothing; Resync reads the current record again after
  // InternalCancel.
  if (fState != dsEdit && fState != dsInsert) return;
  InternalCancel();
  fState = dsBrowse;
  Resync();
}

void TDataSet::Delete() {
  CheckActive();
  // A record being inserted or edited is posted first, and then the current record is deleted.
  leaveEdit();
  if (GetRecord(gmCurrent) != grOK)
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
  InternalDelete();
  Resync();
}
