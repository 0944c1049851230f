// The event types of the editor control: what its On<Name> members are called with (the sender first).
#pragma once

#include "platform/VirtualKeys.h"

#include <QChar>
#include <QObject>
#include <QString>
#include <QStringList>
#include <Qt>
#include <cstdint>
#include <functional>

// Gives the editor control its callback signatures, as std::function types that a host fills with
// its own handlers. Parameters passed by value or by const reference inform the handler, while
// non-const references such as bool& Allow or QString& ws carry its answer back. A handler may
// leave such a reference untouched, so the caller has to set a sensible value before the call. The
// return type is void except in TMemoSortCompletionListEvent, which returns an int for two list
// indexes. Calling an empty std::function throws std::bad_function_call, so a slot must be tested
// before it is called.
class QWidget;
// A forward declaration is enough here, because TMemoCompletionResolveLSPEvent takes the item by
// const reference and nothing in these types needs its size or members. Code that builds an item
// or reads its fields in a handler has to include the full definition. The reference points at the
// caller's object, so a handler that wants the item after it returns must copy it.
struct TQvCompletionItem;

using TMemoNotifyEvent = std::function<void(QObject* Sender)>;
using TMemoSelectionChangeEvent = std::function<void(QObject* Sender, bool bMultiSelectionChange)>;
using TMemoChangeEvent = std::function<void(QObject* Sender)>;
using TUndoChangeEvent = std::function<void(QObject* Sender, bool CanUndo, bool CanRedo)>;
using TMemoColumnModeChange = std::function<void(QObject* Sender, bool Value)>;
using TAllowEvent = std::function<void(QObject* Sender, bool& Allow)>;
using TMemoHintEvent = std::function<void(QObject* Sender, int x, int Y, const QString& AValue, QString& AHint,
                                          bool& Show)>;
using TMemoAllowSpellCheckEvent = std::function<void(QObject* Sender, bool& bAllow)>;
using TMemoScrollEvent = std::function<void(QObject* Sender, int Value)>;
using TMemoHexEditEvent = std::function<void(QObject* Sender, bool bBeginHexEdit)>;
using TMemoGetAutoCompletionHeight = std::function<void(QObject* Sender, int& Value)>;
using TURLClick = std::function<void(QObject* Sender, const QString& URL)>;
using TGutterClickEvent = std::function<void(QObject* Sender, int LineNo)>;
using TMemoDebugWrite = std::function<void(QObject* Sender, const QString& ws, bool bHeading)>;
using TReadLanguageSettingEvent = std::function<void(QObject* Sender, const QString& section, const QString& key,
                                                     QString& value)>;
using TMemoClickEvent = std::function<void(QObject* Sender, bool bSelection, bool bGutter, bool bFoldNode,
                                           bool bTextDiffButton)>;
using TMemoCodeExplorerUpdateEvent = std::function<void(QObject* Sender, bool bFullScan)>;
using TMemoUpdateCodeExplorerTagsListEvent = std::function<void(QObject* Sender, const QStringList& ls, bool bNew,
                                                                bool& bReturn)>;
using TMemoFocusedEvent = std::function<void(QObject* Sender, QWidget* Memo, QString& sSpellLanguage)>;
using TMemoMouseWheelEvent = std::function<void(QObject* Sender, Qt::KeyboardModifiers shift, int nLines)>;
using TMemoClipEvent = std::function<void(QObject* Sender, QString& ws, bool& bUserClipboard)>;
using TMemoIncrementalChange = std::function<void(QObject* Sender, const QString& SearchString, bool Active)>;
using TOnHoverRequest = std::function<void(QObject* Sender, bool& bValue)>;
// aList: nil when only the verdict is wanted, else cleared and filled with the suggestions of a misspelled word.
using TMemoSpellCheckEvent = std::function<void(QObject* Sender, const QString& aWord, QStringList* aList,
                                                bool& bMissSpelled)>;
using TMemoBeforeCompleteEvent = std::function<void(QObject* Sender, const QString& AToken, bool& Show)>;
using TMemoTagCompletionListEvent = std::function<void(QObject* Sender, const QString& AToken, QStringList& aList)>;
using TMemoInsertEntryEvent = std::function<void(QObject* Sender, QString& AEntry)>;
using TMemoClassCompletionEntryEvent = std::function<void(QObject* Sender, const QString& AEntry,
                                                          const QString& sClass, int nStart, int nStop, bool& bDone)>;
using TMemoSortCompletionListEvent = std::function<int(QObject* Sender, const QStringList& list, int Index1,
                                                       int Index2)>;
using TMemoSaveAutoCompletionHeight = std::function<void(QObject* Sender, int Value)>;
// The host hands over an image list (an object of its own); the control only passes it on.
using TGetImageListEvent = std::function<void(QObject* Sender, QObject*& Images)>;
using TMemoGetParameterHintEvent = std::function<void(QObject* Sender, const QString& AToken,
                                                      QString& AParameterHint, bool& Handled)>;
using TMemoShowParameterHintEvent = std::function<void(QObject* Sender, QString& sObject, QString& sMethod,
                                                       QString& sParams, const QString& sClass, int nStart,
                                                       int nStop)>;
using TMemoWordEvent = std::function<void(QObject* Sender, const QString& CurrentWord, QString& NewWord)>;
using TMemoExpandAbbreviationEvent = std::function<void(QObject* Sender, const QString& Abbrev, QString& Value,
                                                        QString& Title, bool bEmmetSnippet,
                                                        bool& bMultiCursorTabs)>;
using TExpandAbbreviationAtCursorEvent = std::function<void(QObject* Sender, bool& bExpanded)>;
using TMemoAutoMacroEvent = std::function<void(QObject* Sender, const QString& sMacro, QString& sResult,
                                               bool bOutput)>;
using TMemoGetHTMLColor = std::function<void(QObject* Sender, const QString& colorName, QString& Value)>;
using TMemoGetKeyboardCodePage = std::function<void(QObject* Sender, int& Value)>;
using TMemoCompletionResolveLSPEvent = std::function<void(QObject* Sender, const TQvCompletionItem& item)>;
using TMemoSignatureHintLSPEvent = std::function<void(QObject* Sender, bool& bSent)>;
using TLSPHoverLinkActionEvent = std::function<void(QObject* Sender, const QString& HRef)>;
using TReadBooleanSettingEvent = std::function<void(QObject* Sender, const QString& section, const QString& key,
                                                    bool& value, bool bDefault)>;
using TWriteBooleanSettingEvent = std::function<void(QObject* Sender, const QString& section, const QString& key,
                                                     bool value)>;
using TMemoProgressEvent = std::function<void(QObject* Sender, std::int64_t index, std::int64_t len)>;
using TLogOutputEvent = std::function<void(QObject* Sender, const QString& s)>;
// Regular-expression hooks of the scanner: the subject buffer, then a match from an index and the next match.
using TRegExSubjectEvent = std::function<void(const QChar* sBuf, int len)>;
using TRegExMatchEvent = std::function<void(const QString& sFind, int index, QString& sFindExpr, int& nFindPos)>;
using TRegExMatchNextEvent = std::function<void(QString& sFindExpr, int& nFindPos)>;

using TMemoKeyEvent = std::function<void(QObject* Sender, Word& Key, TShiftState Shift)>;
using TMemoKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
