// The record source the report engine reads: a cursor over records with typed fields, bookmarks,
// scroll events and an in-place editing model. A concrete source supplies the Internal... operations.
#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/SysUtils.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TReportPicture;
class TStream;

VELMORA_EXCEPTION(EDatabaseError, Exception)

enum TFieldType {
  ftUnknown,
  ftString,
  ftInteger,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftWideString,
  ftLargeint
};

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };
// Where a new record goes: before the first record, after the last, or before the active one.
enum TInsertPlace { ipFirst, ipLast, ipMiddle };

// A record's identity for as long as the record exists; nullptr is no bookmark.
using TBookmark = const void*;
using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;

struct TFieldDef {
  QString Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  // 1-based position in the definitions.
  int FieldNo = 0;
  // Becomes the label of the field at the same position when the data set opens.
  QString DisplayName;
};

// Days from 1 January of year 1 (day 1) to the day TDateTime counts from (30 December 1899).
constexpr int kDateDelta = 693594;
constexpr double kMSecsPerDay = 86400000.0;

class TField : public TObject {
public:
  TField(TDataSet* DataSet, QString FieldName, TFieldType DataType, int Size);

  TDataSet* DataSet() const { return fDataSet; }
  const QString& FieldName() const { return fFieldName; }
  TFieldType DataType() const { return fDataType; }
  // Metadata only: values reach their readers whole.
  int Size() const { return fSize; }
  // The position of the bound definition (0 while unbound).
  int FieldNo() const { return fFieldNo; }
  const QString& DisplayLabel() const { return fDisplayLabel; }
  void SetDisplayLabel(const QString& label) { fDisplayLabel = label; }
  // The display label, else the field name.
  QString DisplayName() const { return fDisplayLabel.isEmpty() ? fFieldName : fDisplayLabel; }

  bool IsNull() const;
  // The stored value: QString for texts, int for integers and dates (day number) and times (milliseconds
  // since midnight), double for floats and date-times (milliseconds), bool, QByteArray for blobs; invalid
  // when the source stores nothing for the type.
  QVariant Value() const;
  QString AsString() const;
  int AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;

  void SetValue(const QVariant& value);
  void SetAsString(const QString& value) { SetValue(value); }

private:
  friend class TDataSet;
  TDataSet* fDataSet;
  QString fFieldName;
  TFieldType fDataType;
  int fSize;
  int fFieldNo = 0;
  QString fDisplayLabel;
};

class TDataSet : public TObject {
public:
  TDataSet() = default;
  ~TDataSet() override;

  // Opening binds the fields to the definitions the source reads (creating one field per definition
  // when the data set declares none) and moves to the first record.
  void Open();
  void Close();
  bool Active() const { return fState != dsInactive; }
  TDataSetState State() const { return fState; }

  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const { return fEof; }
  bool Bof() const { return fBof; }
  virtual int RecordCount() = 0;
  // The active record's 1-based number, -1 without one; setting it scrolls (with the scroll events).
  virtual int RecNo() const = 0;
  void SetRecNo(int value);

  // The active record's bookmark, nullptr without one.
  TBookmark GetBookmark() const;
  // Makes the bookmarked record active without scroll events (posting any edit first).
  void GotoBookmarkNoScroll(TBookmark bookmark);
  virtual bool BookmarkValid(TBookmark bookmark) const = 0;
  // 0 for the same record or both absent, 1 when only the first is absent, -1 when only the second is,
  // else by the records' order.
  virtual int CompareBookmarks(TBookmark b1, TBookmark b2) const = 0;

  // Declares a field of the data set's own (before opening); such fields bind to the definition of their name.
  TField* AddField(const QString& name, TFieldType type, int size);
  const std::vector<std::unique_ptr<TField>>& Fields() const { return fFields; }
  const std::vector<TFieldDef>& FieldDefs() const { return fFieldDefs; }
  // Without regard to case; FieldByName raises for an unknown name.
  TField* FindField(const QString& name) const;
  TField* FieldByName(const QString& name) const;
  virtual std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode) = 0;
  // The picture a blob field of the active record holds, as a report shows it: read from its blob stream, and
  // with sizeOnly only as much as gives its size (for pages that are laid out, not drawn). Null when it holds
  // none that can be read.
  virtual std::shared_ptr<const TReportPicture> Picture(TField* field, bool sizeOnly);

  void Insert();
  void Append();
  // Adding a record with its values in one call.
  void AppendRecord(const QVariantList& values);
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  virtual TUpdateStatus UpdateStatus() const { return usUnmodified; }

  TDataSetNotifyEvent BeforeScroll, AfterScroll;

protected:
  friend class TField;
  // Fills fFieldDefs for the data to be opened; raises when the data cannot be read.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  // Before the first record.
  virtual void InternalFirst() = 0;
  // Moves from the active record (none: before the first) to the next or prior one, or stays and answers
  // the end; gmCurrent answers whether there is an active record.
  virtual TGetResult GetRecord(TGetMode mode) = 0;
  // Makes the last record active; false when there is none.
  virtual bool InternalLast() = 0;
  virtual void InternalSetRecNo(int value) = 0;
  virtual TBookmark InternalGetBookmark() const = 0;
  virtual void InternalGotoBookmark(TBookmark bookmark) = 0;
  // True when the field has a value in the active record; with value, stores it converted to the field's type.
  virtual bool GetFieldData(const TField& field, QVariant* value) const = 0;
  virtual void SetFieldData(const TField& field, const QVariant& value) = 0;
  virtual void InternalInsert(TInsertPlace place) = 0;
  virtual void InternalAddRecord(const QVariantList& values) = 0;
  virtual void InternalEdit() = 0;
  virtual void InternalPost() = 0;
  virtual void InternalCancel() = 0;
  virtual void InternalDelete() = 0;

  // After the source changed the active record itself: the end flags follow it.
  void Resync();
  void CheckActive() const;

  std::vector<TFieldDef> fFieldDefs;

private:
  void scroll(const std::function<void()>& move);
  void bindFields();
  void leaveEdit();

  TDataSetState fState = dsInactive;
  bool fEof = true, fBof = true;
  std::vector<std::unique_ptr<TField>> fFields;
  // The declared fields stay across closing; the ones made from definitions go with it.
  size_t fDeclaredFields = 0;
};
