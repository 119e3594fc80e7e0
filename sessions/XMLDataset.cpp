/*
 * Implements a record source that reads and edits the rows of a caller-owned XML tree in place.
 * The dataset element is the tree itself or its first element of that name. Its field list gives
 * the field definitions at open, and its data element (or the dataset element itself, when there
 * is none) holds the row elements. The active row is a raw element pointer that also serves as the
 * bookmark, and the row count cached in fRecordCount goes back to -1 whenever rows change. Edits
 * go straight into the tree; a clone taken at edit time and the pointer to a freshly inserted row
 * let cancel undo them.
 */
#include "sessions/XMLDataset.h"

#include "foundation/base64/Base64.h"
#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLNames.h"
#include "platform/rtl/DateUtils.h"
#include "sessions/XMLBlobStream.h"
#include "sessions/XMLDateTimeParser.h"

namespace {

// One accepted Type text, the field type it maps to, and whether the Size attribute is kept for
// it.
struct TTypeEntry {
  const char* name;
  TFieldType type;
  bool sized;
};

// Matched exactly after upper-casing, so "string" and "String" both give ftString.
const TTypeEntry kTypes[] = {
    {"UNKNOWN", ftUnknown, false},   {"STRING", ftString, true},    {"INTEGER", ftInteger, false},
    {"BOOLEAN", ftBoolean, false},   {"FLOAT", ftFloat, false},     {"CURRENCY", ftCurrency, false},
    {"BCD", ftBCD, false},           {"DATE", ftDate, false},       {"TIME", ftTime, false},
    {"DATETIME", ftDateTime, false}, {"AUTOINC", ftAutoInc, false}, {"BLOB", ftBlob, true},
    {"CLOB", ftMemo, true},          {"GRAPHIC", ftGraphic, true},  {"WIDESTRING", ftWideString, true},
    {"LARGEINT", ftLargeint, false},
};

// Field definitions are numbered from 1 in list order. A missing Type means a string of 255; an
// unknown Type leaves DataType and Size at TFieldDef's defaults. A Size that is not a number gives
// 0.
TFieldDef defOf(const TXMLElement& e, int fieldNo) {
  TFieldDef def;
  def.Name = e.GetAttribute(QStringLiteral("Name"));
  def.FieldNo = fieldNo;
  def.DisplayName = e.GetAttribute(QStringLiteral("DisplayName"));
  const QString type = UpperCase(e.GetAttribute(QStringLiteral("Type")));
  const int size = StrToIntDef(e.GetAttribute(QStringLiteral("Size")), 0);
  if (type.isEmpty()) {
    def.DataType = ftString;
    def.Size = 255;
    return def;
  }
  for (const TTypeEntry& t : kTypes)
    if (type == QLatin1String(t.name)) {
      def.DataType = t.type;
      def.Size = t.sized ? size : 0;
      return def;
    }
  return def;
}

int currentYear() {
  int y, m, d;
  DecodeDate(Now(), y, m, d);
  return y;
}

// The value of a date, time or date-time text in the field's own representation; a text that does not read as
// one gives the current moment.
QVariant dateValue(TFieldType type, const QString& text) {
  TDateTime moment;
  try {
    moment = XMLStrToDateTime(text, currentYear());
  } catch (const EConvertError&) {
    moment = Now();
  }
  // The moment is split into a day number and milliseconds within the day. A date-time becomes
  // their total in milliseconds: day 2 at 06:00 gives 2 * 86400000 + 21600000.
  const TTimeStamp stamp = DateTimeToTimeStamp(moment);
  switch (type) {
  case ftDate:
    return stamp.Date;
  case ftTime:
    return stamp.Time;
  default:
    return double(stamp.Date) * kMSecsPerDay + stamp.Time;
  }
}

// Booleans are written as "1" or "0", blobs and graphics as Base64, and any type not listed as the
// variant's own string.
QString textOf(TFieldType type, const QVariant& value) {
  switch (type) {
  case ftInteger:
  case ftAutoInc:
  case ftLargeint:
    return IntToStr(value.toLongLong());
  case ftBoolean:
    return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  case ftFloat:
  case ftCurrency:
  case ftBCD:
    return FloatToStr(value.toDouble());
  case ftDate:
    return FormatDateTime(QStringLiteral("ddddd"), value.toDouble());
  case ftTime:
    return FormatDateTime(QStringLiteral("tt"), value.toDouble());
  case ftDateTime:
    return DateTimeToStr(value.toDouble());
  case ftBlob:
  case ftGraphic:
    return QString::fromLatin1(Base64Encode(value.toByteArray()));
  default:
    return value.toString();
  }
}

} // namespace

TXMLDataset::TXMLDataset() = default;

TXMLDataset::~TXMLDataset() {
  Close();
  // A field list made here and since adopted by a tree belongs to that tree.
  if (fOwnedFields && fOwnedFields->Owner()) (void)fOwnedFields.release();
}

// Tag names are compared case-insensitively; the result is null without a tree.
TXMLElement* TXMLDataset::datasetElement() const {
  if (!fXML) return nullptr;
  if (auto* e = dynamic_cast<TXMLElement*>(fXML); e && UpperCase(e->Name()) == UpperCase(TagDataset)) return e;
  return fXML->GetFirstElementByName(TagDataset);
}

// The result is cached. Finding it anew resets the row count, and a missing dataset element
// throws.
TXMLElement* TXMLDataset::findData() {
  if (fData) return fData;
  fRecordCount = -1;
  TXMLElement* ds = datasetElement();
  if (!ds) throw EXMLDatasetException(QStringLiteral("No data element available"));
  fData = ds->GetFirstElementByName(TagData);
  if (!fData) fData = ds;
  return fData;
}

// Unlike findData, this may return null when the tree has no field list, so callers must check;
// while it is null the search repeats on every call.
TXMLElement* TXMLDataset::findFields() {
  if (fFields) return fFields;
  TXMLElement* ds = datasetElement();
  if (!ds) throw EXMLDatasetException(QStringLiteral("XML Format incorrect (DATASET)"));
  fFields = ds->GetFirstElementByName(TagFields);
  return fFields;
}

void TXMLDataset::SetXML(TXMLElementHolder* Value) {
  Close();
  // A field list made here and since adopted by a tree belongs to that tree.
  if (fOwnedFields && fOwnedFields->Owner()) (void)fOwnedFields.release();
  // A field list still owned here is freed here; one released above is left to the tree that took
  // it.
  fOwnedFields.reset();
  fFields = nullptr;
  fData = nullptr;
  fCurrent = nullptr;
  fRecordCount = -1;
  fXML = Value;
  if (Value) Open();
}

TXMLElement* TXMLDataset::DataXML() {
  // The dataset element is checked first so that findData cannot throw here.
  if (!fData && datasetElement()) findData();
  return fData;
}

void TXMLDataset::SetDataXML(TXMLElement* Value) {
  Close();
  fData = Value;
  fCurrent = nullptr;
  fRecordCount = -1;
  // The field list is looked up without throwing when no dataset element exists.
  TXMLElement* fields = fFields ? fFields : (datasetElement() ? findFields() : nullptr);
  if (fData && fields) {
    TStringList lines;
    fields->AsStrings(lines);
    if (lines.Count() > 1) Open();
  }
}

TXMLElement* TXMLDataset::FieldsXML() {
  return fFields ? fFields : (datasetElement() ? findFields() : nullptr);
}

TStringList TXMLDataset::FieldsXMLString() {
  TStringList lines;
  if (TXMLElement* fields = FieldsXML()) fields->AsStrings(lines);
  return lines;
}

void TXMLDataset::SetFieldsXMLString(const TStringList& lines) {
  Close();
  // Without a field list in the tree, a standalone one is made and owned here.
  if (!FieldsXML()) {
    fOwnedFields = std::make_unique<TXMLElement>(nullptr, TagFields);
    fFields = fOwnedFields.get();
  }
  fFields->XMLFromStrings(lines);
  if (fData && lines.Count() > 1) Open();
}

void TXMLDataset::InternalOpen() {
  // Definitions are numbered from 1, so FieldNo - 1 indexes fFieldDefs. A missing field list, or
  // one without a Field element, throws.
  findData();
  TXMLElement* fields = findFields();
  if (!fields) throw EXMLDatasetException(QStringLiteral("XML Format incorrect (FIELDS)"));
  TXMLElement* field = fields->GetFirstElementByName(QStringLiteral("Field"));
  if (!field) throw EXMLDatasetException(QStringLiteral("XML Format incorrect (FIELD)"));
  for (int no = 1; field; field = fields->GetNextElementByName(field), ++no)
    fFieldDefs.push_back(defOf(*field, no));
  fCurrent = nullptr;
}

void TXMLDataset::InternalClose() {
  // Drops the cursor and any pending edit or insert state without touching the tree.
  fCurrent = nullptr;
  fEditCopy.reset();
  fInserted = nullptr;
}

void TXMLDataset::InternalFirst() {
  // A null active row means before the first row, so the next gmNext lands on the first row.
  fCurrent = nullptr;
}

TXMLElement* TXMLDataset::nextRow(TXMLElement* row) const {
  // Only elements with the row tag count; other children of the data element are skipped.
  return row ? fData->GetNextElementByName(row) : fData->GetFirstElementByName(TagRow);
}

TXMLElement* TXMLDataset::priorRow(TXMLElement* row) const {
  // From no row, stepping back lands on the last row.
  return row ? fData->GetPreviousElementByName(row) : lastRow();
}

TXMLElement* TXMLDataset::lastRow() const {
  return fData->GetLastElementByName(TagRow);
}

TGetResult TXMLDataset::GetRecord(TGetMode mode) {
  // On failure, next and prior leave fCurrent unchanged, so at either end the cursor stays on its
  // row.
  switch (mode) {
  case gmCurrent:
    return fCurrent ? grOK : grBOF;
  case gmNext:
    if (TXMLElement* row = nextRow(fCurrent)) {
      fCurrent = row;
      return grOK;
    }
    return grEOF;
  case gmPrior:
    if (TXMLElement* row = priorRow(fCurrent)) {
      fCurrent = row;
      return grOK;
    }
    return grBOF;
  }
  return grEOF;
}

bool TXMLDataset::InternalLast() {
  fCurrent = lastRow();
  return fCurrent != nullptr;
}

int TXMLDataset::RecordCount() {
  if (!Active()) return 0;
  // Rows are counted once and cached until an insert, delete or new data element resets the count
  // to -1.
  if (fRecordCount < 0) {
    fRecordCount = 0;
    for (TXMLElement* row = fData->GetFirstElementByName(TagRow); row; row = fData->GetNextElementByName(row))
      ++fRecordCount;
  }
  return fRecordCount;
}

int TXMLDataset::RecNo() const {
  return Active() && fCurrent ? fData->IndexOfElementType(fCurrent) : -1;
}

void TXMLDataset::InternalSetRecNo(int value) {
  fCurrent = fData->ElementAtIndexType(TagRow, value);
}

TBookmark TXMLDataset::InternalGetBookmark() const {
  // The bookmark is the row element's address.
  return fCurrent;
}

void TXMLDataset::InternalGotoBookmark(TBookmark bookmark) {
  // An invalid bookmark leaves the cursor where it is.
  if (BookmarkValid(bookmark)) fCurrent = const_cast<TXMLElement*>(static_cast<const TXMLElement*>(bookmark));
}

bool TXMLDataset::BookmarkValid(TBookmark bookmark) const {
  // Only compared by address: a deleted row's bookmark is found in no list and never read.
  if (!bookmark || !Active()) return false;
  // This is a linear scan: the address must still be a child of the data element and carry the row
  // tag.
  for (int i = 0; i < fData->ElementCount(); ++i)
    if (fData->GetElement(i) == bookmark) return SameElementName(fData->GetElement(i)->Name(), TagRow);
  return false;
}

int TXMLDataset::CompareBookmarks(TBookmark b1, TBookmark b2) const {
  // Null bookmarks sort after all others. Non-null ones compare by position in the data element,
  // and on a closed set they are reported as equal.
  if (!b1 && !b2) return 0;
  if (!b1) return 1;
  if (!b2) return -1;
  if (!Active()) return 0;
  const int i1 = fData->IndexOfElement(static_cast<const TXMLElement*>(b1));
  const int i2 = fData->IndexOfElement(static_cast<const TXMLElement*>(b2));
  return i1 < i2 ? -1 : i1 > i2 ? 1 : 0;
}

TXMLElement* TXMLDataset::valueElement(const TField& field) const {
  // With a value tag, the field is the row's child at position FieldNo - 1, whatever its name; for
  // example, field 3 reads the third child. With an empty value tag, it is the first child named
  // as the field.
  if (!TagValue.isEmpty()) return fCurrent->GetElement(field.FieldNo() - 1);
  return fCurrent->GetFirstElementByName(fFieldDefs[field.FieldNo() - 1].Name);
}

QString TXMLDataset::FieldText(const TField& field) const {
  if (!Active() || !fCurrent || field.FieldNo() < 1 || field.FieldNo() > static_cast<int>(fFieldDefs.size()))
    return QString();
  QString text;
  // An empty or missing attribute falls back to the child element, so a row in either layout is
  // read.
  if (UseAttributes) text = fCurrent->GetAttribute(fFieldDefs[field.FieldNo() - 1].Name);
  if (text.isEmpty())
    if (TXMLElement* e = valueElement(field)) text = e->Value();
  return text;
}

bool TXMLDataset::GetFieldData(const TField& field, QVariant* value) const {
  const QString text = FieldText(field);
  if (text.isEmpty()) return false;
  // Presence needs no conversion; some types are present but deliver nothing.
  if (!value) return true;
  switch (field.DataType()) {
  case ftGraphic:
  case ftLargeint:
    return false;
  default:
    break;
  }
  // Integer and float texts that do not parse give 0, and a boolean is true only for exactly "1".
  // Currency, BCD and other types leave value untouched yet return true.
  switch (field.DataType()) {
  case ftString:
  case ftMemo:
  case ftWideString:
    *value = text;
    break;
  case ftInteger:
  case ftAutoInc:
    *value = StrToIntDef(text, 0);
    break;
  case ftBoolean:
    *value = text == QLatin1String("1");
    break;
  case ftFloat: {
    double d = 0;
    *value = TryStrToFloat(text, d) ? d : 0.0;
    break;
  }
  case ftDate:
  case ftTime:
  case ftDateTime:
    *value = dateValue(field.DataType(), text);
    break;
  case ftBlob:
    *value = DecodeBase64Text(text);
    break;
  default:
    break;
  }
  return true;
}

void TXMLDataset::SetFieldData(const TField& field, const QVariant& value) {
  if (!fCurrent || !value.isValid() || field.FieldNo() < 1) return;
  const QString name = fFieldDefs[field.FieldNo() - 1].Name;
  const QString text = textOf(field.DataType(), value);
  // With attributes on, the value always goes into the attribute. Otherwise it goes into the value
  // element, and a row lacking that element keeps nothing.
  if (UseAttributes)
    fCurrent->SetAttribute(name, text);
  else if (TXMLElement* e = valueElement(field))
    e->SetValue(text);
}

void TXMLDataset::InternalInsert(TInsertPlace place) {
  // Only first and last places are built. Without attributes, the row gets one child per
  // definition so that valueElement finds them. The row is remembered so that a cancel can delete
  // it.
  if (place == ipMiddle) throw EXMLDatasetException(QStringLiteral("XMLDataset: Element does not support insert"));
  auto* row = new TXMLElement(fData, TagRow);
  if (!UseAttributes)
    for (const TFieldDef& def : fFieldDefs)
      row->NewElement(TagValue.isEmpty() ? def.Name : TagValue);
  if (place == ipFirst)
    fData->InsertElementBefore(nullptr, row);
  else
    fData->AddElement(row);
  fRecordCount = -1;
  fInserted = row;
  fCurrent = row;
}

void TXMLDataset::InternalAddRecord(const QVariantList&) {
  throw EXMLDatasetException(QStringLiteral("Cannot Add new record"));
}

void TXMLDataset::InternalEdit() {
  // A full clone of the row is kept so that a cancel can swap it back in.
  fEditCopy.reset(fCurrent->Clone());
}

void TXMLDataset::InternalPost() {
  // Changes are already in the tree, so posting only forgets the undo state.
  fInserted = nullptr;
  fEditCopy.reset();
}

TXMLElement* TXMLDataset::neighbourOf(TXMLElement* row) const {
  if (TXMLElement* next = fData->GetNextElementByName(row)) return next;
  return fData->GetPreviousElementByName(row);
}

void TXMLDataset::deleteRow(TXMLElement* row) {
  // The neighbour is found before deleting, while the row is still in place. Deleting the only row
  // leaves no active row.
  TXMLElement* neighbour = neighbourOf(row);
  fData->DeleteElement(row);
  fRecordCount = -1;
  fCurrent = neighbour;
}

void TXMLDataset::InternalCancel() {
  if (fInserted) {
    deleteRow(fInserted);
    fInserted = nullptr;
  } else if (fEditCopy) {
    // The clone takes the edited row's place and the edited row is deleted, so bookmarks to it
    // stop being valid. If the row was not found, the cursor goes to no row.
    const int at = fData->IndexOfElement(fCurrent);
    TXMLElement* copy = fEditCopy.release();
    fData->InsertElementAfter(fCurrent, copy);
    fData->DeleteElement(fCurrent);
    fCurrent = at >= 0 ? copy : nullptr;
  }
}

void TXMLDataset::InternalDelete() {
  deleteRow(fCurrent);
}

std::unique_ptr<TStream> TXMLDataset::CreateBlobStream(TField* field, TBlobStreamMode) {
  // The mode is ignored: the stream always holds a decoded copy, and writes to it never reach the
  // tree.
  return std::make_unique<TXMLBlobStream>(field);
}
