// The formatted read and write statements: unit selection, the walk of the format against
// the items, and the one policy that turns a condition into a branch or the error report;
// and the read from a record the caller holds, which has no unit and no report.
#include <array>
#include <charconv>
#include <string>

#include "recordio/console.h"
#include "recordio/edit_input.h"
#include "recordio/edit_output.h"
#include "recordio/facility.h"
#include "recordio/format_walker.h"
#include "recordio/parsed_format.h"
#include "recordio/record_io.h"
#include "recordio/statement_error.h"
#include "recordio/units.h"

namespace dialgp {
namespace {

constexpr std::string_view kConsoleFileName = "USER";

// The unit a statement runs on: the console, or a file unit (file() is nullptr when the unit
// was never opened).
class StatementUnit {
 public:
  explicit StatementUnit(UnitNumber unit) : number_(unit) {
    if (unit != kConsoleUnit) file_ = FindFileUnit(unit);
  }
  bool isConsole() const { return number_ == kConsoleUnit; }
  FileUnit* file() const { return file_; }
  // Checks that a statement may run on the unit.
  IoStatus Select() const {
    if (isConsole()) return {};
    if (file_ == nullptr) return ErrorCode::UnitNotOpen;
    if (file_->atEndOfFile) return ErrorCode::ReadAfterEndOfFile;
    return {};
  }
  // The name that the report shows: "USER", the file's name, or the number of a unit that
  // was never opened.
  std::string_view name() {
    if (isConsole()) return kConsoleFileName;
    if (file_ != nullptr) return file_->name;
    const auto end =
        std::to_chars(numberText_.data(), numberText_.data() + numberText_.size(), number_).ptr;
    return {numberText_.data(), static_cast<std::size_t>(end - numberText_.data())};
  }

 private:
  UnitNumber number_;
  FileUnit* file_ = nullptr;
  std::array<char, 12> numberText_;  // set by name() when a report needs it
};

// The one policy: an armed branch comes back as the outcome; anything else ends the run with
// the report. End of console input always ends the run: a read with an error branch would
// otherwise ask its question again for ever once the input is used up.
IoOutcome Conclude(IoStatus status, Branches branches, StatementUnit& unit) {
  switch (status.kind()) {
    case IoStatus::Kind::Ok:
      return IoOutcome::Done;
    case IoStatus::Kind::EndOfFile:
      if (unit.isConsole()) ReportStatementError(ErrorCode::EndOfFile, unit.name());
      if (branches.onEndOfFile) return IoOutcome::EndOfFile;
      status = ErrorCode::EndOfFile;
      break;
    case IoStatus::Kind::Error:
      break;
  }
  if (branches.onError) {
    // The next console read takes a new line, whatever was left of this one.
    if (unit.isConsole()) DropRestOfConsoleLine();
    return IoOutcome::Error;
  }
  ReportStatementError(status.code(), unit.name());
}

// Whether an item fits a data item: integers go with I, reals with F, characters with A.
template <typename Kind>
bool Matches(char descriptor, Kind kind) {
  return (kind == Kind::Integer && descriptor == 'I') ||
         (kind == Kind::Real && descriptor == 'F') ||
         (kind == Kind::Character && descriptor == 'A');
}

// Matches the items with the format's data items in turn and edits each, stopping at the first
// error; then walks on to the next data item or the final ")".
template <typename Item, typename EditItem>
IoStatus EditItems(FormatWalker& walker, std::initializer_list<Item> items, EditItem edit) {
  for (const Item& item : items) {
    DataEdit dataEdit;
    IoStatus status = walker.NextDataEdit(dataEdit);
    if (!status.ok()) return status;
    if (!Matches(dataEdit.descriptor, item.kind())) return ErrorCode::ItemDoesNotMatchDescriptor;
    status = edit(dataEdit, item);
    if (!status.ok()) return status;
  }
  return walker.Finish();
}

// Walks the statement's format, parsed once and kept, with its items.
template <typename Item, typename EditItem>
IoStatus WalkFormat(std::string_view format, std::size_t formatLength,
                    std::initializer_list<Item> items, FormatActions& statement, EditItem edit) {
  const ParsedFormat& parsed = Facility().formats.Find(BoundedFormatText(format, formatLength));
  FormatWalker walker(parsed, statement);
  return EditItems(walker, items, edit);
}

// Edits one input item from its field of the record.
IoStatus EditInputItem(InputRecord& record, const DataEdit& edit, const InputItem& item) {
  switch (item.kind()) {
    case InputItem::Kind::Integer:
      return EditIntegerInput(record, edit.width, item.integer());
    case InputItem::Kind::Real:
      return EditRealInput(record, edit.width, edit.decimals, item.real());
    case InputItem::Kind::Character:
      EditCharacterInput(record, edit.width, item.characters());
      return {};
  }
  return {};
}

// X items on input pass over columns; a literal cannot be read.
IoStatus PassInputColumns(InputRecord& record, std::size_t columns, bool hasLiteral) {
  if (hasLiteral) return ErrorCode::FormatInvalid;
  record.Skip(columns);
  return {};
}

// A read: one record at the start, one more for each "/"; what is left of the last record
// is discarded.
class ReadStatement final : public FormatActions {
 public:
  explicit ReadStatement(StatementUnit& unit) : unit_(unit) {}

  IoStatus Run(std::string_view format, std::size_t formatLength,
               std::initializer_list<InputItem> items) {
    IoStatus status = unit_.Select();
    if (!status.ok()) return status;
    status = ReadRecord();
    if (!status.ok()) return status;
    return WalkFormat(
        format, formatLength, items, *this,
        [this](const DataEdit& edit, const InputItem& item) { return Edit(edit, item); });
  }

  IoStatus Text(std::string_view, std::size_t columns, bool hasLiteral) override {
    return PassInputColumns(record_, columns, hasLiteral);
  }
  IoStatus EndRecord() override { return ReadRecord(); }

 private:
  IoStatus ReadRecord() {
    std::string& line = Facility().record;
    const IoStatus status =
        unit_.isConsole() ? ReadConsoleRecord(line) : ReadFileRecord(*unit_.file(), line);
    if (status.ok()) record_.Start(line);
    return status;
  }

  IoStatus Edit(const DataEdit& edit, const InputItem& item) {
    return EditInputItem(record_, edit, item);
  }

  StatementUnit& unit_;
  InputRecord record_;
};

// A read from a record the caller holds: the walk and the editing of a file unit's read, on
// that one record. A "/" or a restart of the format asks for a record after it, which is the
// end of the file. The format is parsed for the statement alone, so that nothing is shared
// with any other statement.
class RecordReadStatement final : public FormatActions {
 public:
  IoStatus Run(std::string_view record, std::string_view format, std::size_t formatLength,
               std::initializer_list<InputItem> items) {
    record_.Start(record);
    const ParsedFormat parsed = ParseFormat(BoundedFormatText(format, formatLength));
    FormatWalker walker(parsed, *this);
    return EditItems(walker, items, [this](const DataEdit& edit, const InputItem& item) {
      return EditInputItem(record_, edit, item);
    });
  }

  IoStatus Text(std::string_view, std::size_t columns, bool hasLiteral) override {
    return PassInputColumns(record_, columns, hasLiteral);
  }
  IoStatus EndRecord() override { return IoStatus::EndOfFile(); }

 private:
  InputRecord record_;
};

// A write: records are built in the 128-character buffer and written to the console when a
// "/" or the end of the statement ends them.
class WriteStatement final : public FormatActions {
 public:
  explicit WriteStatement(StatementUnit& unit) : unit_(unit) {}

  IoStatus Run(std::string_view format, std::size_t formatLength,
               std::initializer_list<OutputItem> items) {
    IoStatus status = unit_.Select();
    if (!status.ok()) return status;
    // File units are connected for reading only.
    if (!unit_.isConsole()) return ErrorCode::OperationNotForUnit;
    status = WalkFormat(
        format, formatLength, items, *this,
        [this](const DataEdit& edit, const OutputItem& item) { return Edit(edit, item); });
    if (!status.ok()) return status;
    return EndRecord();
  }

  IoStatus Text(std::string_view characters, std::size_t columns, bool) override {
    // A run whose characters were not kept is longer than the record.
    if (characters.size() != columns) return ErrorCode::OutputRecordTooLong;
    return record_.Append(characters);
  }
  IoStatus EndRecord() override {
    WriteConsoleRecord(record_.text());
    record_.Clear();
    return {};
  }

 private:
  IoStatus Edit(const DataEdit& edit, const OutputItem& item) {
    switch (item.kind()) {
      case OutputItem::Kind::Integer:
        return EditIntegerOutput(record_, edit.width, item.integer());
      case OutputItem::Kind::Real:
        return EditRealOutput(record_, edit.width, edit.decimals, item.real());
      case OutputItem::Kind::Character:
        return EditCharacterOutput(record_, edit.width, item.characters());
    }
    return {};
  }

  StatementUnit& unit_;
  OutputRecord record_;
};

}  // namespace

IoOutcome ReadFormatted(UnitNumber unit, std::string_view format, std::size_t formatLength,
                        std::initializer_list<InputItem> items, Branches branches) {
  StatementUnit statementUnit(unit);
  ReadStatement statement(statementUnit);
  return Conclude(statement.Run(format, formatLength, items), branches, statementUnit);
}

IoOutcome ReadFormattedFromRecord(std::string_view record, std::string_view format,
                                  std::size_t formatLength,
                                  std::initializer_list<InputItem> items) {
  RecordReadStatement statement;
  const IoStatus status = statement.Run(record, format, formatLength, items);
  switch (status.kind()) {
    case IoStatus::Kind::Ok:
      return IoOutcome::Done;
    case IoStatus::Kind::EndOfFile:
      return IoOutcome::EndOfFile;
    case IoStatus::Kind::Error:
      break;
  }
  return IoOutcome::Error;
}

void ReadFormatted(UnitNumber unit, std::string_view format, std::size_t formatLength,
                   std::initializer_list<InputItem> items) {
  // Without branches every condition ends the run, so the outcome is always Done.
  static_cast<void>(ReadFormatted(unit, format, formatLength, items, Branches{}));
}

IoOutcome WriteFormatted(UnitNumber unit, std::string_view format, std::size_t formatLength,
                         std::initializer_list<OutputItem> items, Branches branches) {
  StatementUnit statementUnit(unit);
  WriteStatement statement(statementUnit);
  return Conclude(statement.Run(format, formatLength, items), branches, statementUnit);
}

void WriteFormatted(UnitNumber unit, std::string_view format, std::size_t formatLength,
                    std::initializer_list<OutputItem> items) {
  static_cast<void>(WriteFormatted(unit, format, formatLength, items, Branches{}));
}

}  // namespace dialgp
