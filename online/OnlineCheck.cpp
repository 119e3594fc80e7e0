// The online check: asks the update server which updates exist, fetches the description of each new one,
// and withdraws the known updates the server no longer names.
#include "foundation/log/Log.h"
#include "foundation/updatefiles/UpdateFields.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/updatefiles/UpdateMacros.h"
#include "foundation/updatefiles/UpdatePaths.h"
#include "foundation/updatefiles/UpdatePayload.h"
#include "foundation/updatefiles/UpdateSignature.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "online/UpdateClient.h"
#include "online/UpdateReply.h"
#include "platform/net/URLText.h"
#include "platform/rtl/FileUtils.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Each GET is tried up to three times; only a failed result brings another attempt, and an abort
// ends the retries early.
constexpr int kSendAttempts = 3;
// Caps on what is read: the update list 1 MiB, a description 4 MiB, a signature 1 KiB; at most
// 10000 lines are taken from the list.
constexpr qsizetype kMaxReply = 1 << 20;
constexpr qsizetype kMaxDescription = 4 << 20;
constexpr qsizetype kMaxSignature = 1024;
constexpr int kMaxReplyLines = 10000;

// Raised by Send alone, so a server that was not reached can be told apart from a description
// refused for its paths.
VELMORA_EXCEPTION(EUpdateServer, Exception)

bool StatusOK(int status) {
  // Any status from 200 to 250 inclusive counts as success; the 0 left when the list request
  // raised counts as failure, so the check ends in a server state.
  return status >= 200 && status <= 250;
}

// Sends the GET, trying again after a failure of the transport; raises when every attempt failed.
THttpResult Send(THttpClient& client, const QString& address, QByteArray& body, qsizetype maxBytes,
                 const THttpAbort& abort) {
  // The body is overwritten by each attempt, so after the loop it holds the last attempt's bytes.
  THttpResult result;
  for (int attempt = 1; attempt <= kSendAttempts; ++attempt) {
    result = client.GetText(PercentEncodeURL(address), body, maxBytes);
    LogIf(llUpdates,
          QStringLiteral("HTTP Response %1 (%2) (%3)").arg(result.status).arg(result.reason).arg(body.size()));
    // An abort stops the retries, but if that attempt also failed the throw below still raises.
    if (result.Succeeded() || abort) break;
  }
  if (!result.Succeeded()) throw EUpdateServer(QStringLiteral("Update server not reached: ") + result.errorText);
  return result;
}

// Destinations are expanded once, kept with "\" as update files hold them, and must lie inside the
// program or data folder; commands are expanded once. Raises EUpdatePath for a destination outside, or a
// macro the installation cannot give.
void ExpandDocument(TXMLElement* root, const TUpdate& u, const QString& address) {
  // Shared by DELETE and FILE elements: a DELETE without a destination is left as it is, while a
  // FILE without one refuses the whole description.
  const auto place = [&](TXMLElement* e, bool isFile) {
    QString destination = e->GetAttribute(QStringLiteral("DESTINATION")).replace(u'/', u'\\');
    if (destination.isEmpty()) {
      if (isFile) throw EUpdatePath(QStringLiteral("Update file without destination"));
      return;
    }
    destination = ExpandUpdateMacros(destination, u.fProgramFolder, u.fDataFolder);
    QString native = ConfineUpdatePath(destination, u.fProgramFolder, u.fDataFolder);
    // A FILE destination naming an existing folder gets the payload's name appended, and the
    // joined path is confined again because that name comes from the URL.
    if (isFile && QFileInfo(native).isDir()) {
      // The file keeps the name the download gives it.
      const QString name = UpdatePayloadName(e->GetAttribute(QStringLiteral("URL")));
      native = ConfineUpdatePath(IncludeTrailingPathDelimiter(native) + name, u.fProgramFolder, u.fDataFolder);
    }
    // The confined path replaces the macro text, so later steps read the expanded destination.
    e->SetAttribute(QStringLiteral("DESTINATION"), QString(native).replace(u'/', u'\\'));
  };
  // DELETE elements are placed before FILE elements; a raise from either leaves the document
  // partly expanded, and the caller skips that update.
  for (TXMLElement* e = root->GetFirstElementByName(QStringLiteral("DELETE")); e; e = root->GetNextElementByName(e))
    place(e, false);
  for (TXMLElement* e = root->GetFirstElementByName(QStringLiteral("FILE")); e; e = root->GetNextElementByName(e)) {
    // Each FILE URL is made absolute against the description's own address before its destination
    // is placed, so the payload name is taken from the resolved URL.
    e->SetAttribute(QStringLiteral("URL"), ResolveURL(address, e->GetAttribute(QStringLiteral("URL"))));
    place(e, true);
  }
  for (TXMLElement* e = root->GetFirstElementByName(QStringLiteral("COMMAND")); e; e = root->GetNextElementByName(e))
    if (!e->Value().isEmpty()) e->SetValue(ExpandUpdateCommand(e->Value(), u.fProgramFolder, u.fDataFolder));
}

} // namespace

void TUpdateThread::CheckOnlineUpdate(const QString& mode) {
  const QString request = u.ProductData.Values(QStringLiteral("HTTPRequest"));
  const QString address = request + u'?' +
                          CheckQuery({{QStringLiteral("vr"), GetProgramVersion(QStringLiteral("111"), false)},
                                      {QStringLiteral("pn"), u.ProductData.Values(QStringLiteral("pn"))},
                                      {QStringLiteral("fn"), mode}});
  LogIf(llUpdates, QStringLiteral("CheckOnlineUpdate> ") + address);
  // In debug mode the full query address is handed to subscribers through fDebugString.
  if (u.fDebug) {
    u.fDebugString = address;
    Notify(unDebug);
  }
  THttpClient client;
  client.SetUserAgent(QStringLiteral("Mozilla/3.0 Compatible (Velmora)"));
  // The client watches fAbort, which StopDownload and the component's destructor set, so either
  // can cut the transfer.
  client.SetAbort(&u.fAbort);
  QByteArray body;
  int status = 0;
  try {
    status = Send(client, address, body, kMaxReply, u.fAbort).status;
  } catch (const EUpdateServer& e) {
    // The initial download reports this as a failure of its own. A check for updates ends in a server error,
    // which the update dialog shows; the log keeps why.
    if (mode == QStringLiteral("I")) throw;
    LogIf(llUpdates, QStringLiteral("CheckOnlineUpdate: ") + e.Message());
  }

  // Nothing is parsed when another task is pending, but status still decides the final state
  // below.
  if (!TaskPending() && StatusOK(status)) {
    QStringList lines = ReplyLines(body, kMaxReplyLines);
    LogIf(llUpdates, QStringLiteral("CheckOnlineUpdate< ") + lines.join(QStringLiteral("\r\n")));
    // The state starts unset so that, unless a step below names one, the end of the method records
    // usCheckComplete.
    u.us = usNotSet;
    if (lines.isEmpty()) {
      u.us = usNoneAvailable;
    } else if (lines.first() == QStringLiteral("0")) {
      u.us = usServerError;
    } else {
      {
        std::lock_guard lock(u.fListMonitor);
        // First pass, under the list lock, walks from the last line to the first so removeAt(i)
        // never shifts a line not yet visited; a line whose third field matches a known update's
        // DATE marks that update current and is dropped, leaving only new updates for the second
        // pass.
        for (qsizetype i = lines.size() - 1; i >= 0 && !Terminated(); --i) {
          const QStringList fields = SplitReplyFields(lines[i]);
          // Short lines are dropped only when updates are already known; otherwise they stay and
          // the second pass skips them for having fewer than four fields.
          if (fields.size() < 3) {
            if (!u.fAvailableUpdates.empty()) lines.removeAt(i);
            continue;
          }
          for (TAvailableUpdate& entry : u.fAvailableUpdates) {
            TXMLElement* root = UpdateRoot(*entry.document);
            if (root->GetAttribute(QStringLiteral("DATE")) != fields[2]) continue;
            root->SetAttribute(QStringLiteral("ISCURRENT"), QStringLiteral("Y"));
            lines.removeAt(i);
            break;
          }
        }
      }
      // Second pass: each remaining line needs at least four fields, namely product, version, date
      // and the description's address, and the first three must pass their checks.
      for (const QString& line : lines) {
        if (TaskPending() || Terminated()) break;
        const QStringList fields = SplitReplyFields(line);
        if (fields.size() <= 3) continue;
        if (!IsUpdateProductText(fields[0]) || !IsUpdateVersionText(fields[1]) || !IsUpdateDateText(fields[2])) {
          LogIf(llUpdates, QStringLiteral("CheckOnlineUpdate: line refused: ") + line);
          continue;
        }
        const QString file = QDir(u.fDownloadFolder)
                                 .filePath(mode == QStringLiteral("I")
                                               ? QStringLiteral("Initial") + fields[1] + u'-' + fields[2] + ".upd"
                                               : fields[0] + fields[1] + fields[2] + ".upd");
        QString description = ResolveURL(request, fields[3]);
        LogIf(llUpdates, QStringLiteral("CheckOnlineUpdate: Get xml> ") + description);
        // A client for one address of the update: credentials belong to the update server alone.
        const auto prepare = [&](THttpClient& client, const QString& address) {
          client.SetUserAgent(QStringLiteral("Mozilla/3.0 Compatible (Velmora)"));
          client.SetAbort(&u.fAbort);
          client.AddHeader(QStringLiteral("Accept"), QStringLiteral("*/*"));
          // Credentials go only to an address of the same origin as the request address, so a
          // description or signature hosted elsewhere is fetched without them.
          if (SameOrigin(address, request)) {
            const auto [user, password] = UpdateCredentials(fields[0], fields[1], fields[2]);
            client.SetBasicCredentials(user, password);
          }
        };
        THttpClient fetch;
        prepare(fetch, description);
        // Reuses body, since lines already holds the list. Unlike the list request, a description
        // or signature that cannot be reached raises out of the whole check.
        THttpResult result = Send(fetch, description, body, kMaxDescription, u.fAbort);
        // When the answer came from another final address of the same origin, the description is
        // fetched again from there with the same prepared client.
        if (!TaskPending() && result.finalURL != PercentEncodeURL(description) &&
            SameOrigin(result.finalURL, request)) {
          description = result.finalURL;
          result = Send(fetch, description, body, kMaxDescription, u.fAbort);
        }
        status = result.status;
        // A failed description ends the whole second pass, not only this line, and its status
        // makes the check end in a server error state.
        if (TaskPending() || !StatusOK(status)) break;
        // The final address becomes the base: URLPrefix takes its folder, and the signature is
        // looked for beside it.
        description = result.finalURL;
        u.URLPrefix = URLFolder(description);
        // A description counts only with its publisher's signature beside it.
        const QByteArray signedText = body;
        const QString signatureAddress = description + QStringLiteral(".sig");
        THttpClient signatureFetch;
        prepare(signatureFetch, signatureAddress);
        QByteArray signature;
        const THttpResult signedBy = Send(signatureFetch, signatureAddress, signature, kMaxSignature, u.fAbort);
        if (TaskPending()) break;
        // A missing or failing signature skips this update only, and subscribers receive the
        // message through an exception notification.
        if (!StatusOK(signedBy.status) || !VerifyUpdateSignature(signedText, signature, u.fPublicKey)) {
          u.fDebugString = QStringLiteral("The update description %1 does not carry its publisher's signature and "
                                          "was refused.")
                               .arg(description);
          LogIf(llUpdates, QStringLiteral("CheckOnlineUpdate: ") + u.fDebugString);
          Notify(unException);
          continue;
        }
        auto document = std::make_unique<TXML>();
        document->XMLFromString(QString::fromUtf8(signedText));
        TXMLElement* root = UpdateRoot(*document);
        // The root must carry the name UpdateRootName gives for this mode, or the document is
        // skipped.
        if (!root || root->Name() != UpdateRootName(mode)) {
          LogIf(llUpdates, QStringLiteral("CheckOnlineUpdate: not an update description: ") + description);
          continue;
        }
        try {
          ExpandDocument(root, u, description);
        } catch (const EUpdatePath& refused) {
          LogIf(llUpdates, refused.Message());
          continue;
        }
        // A STATUS element is ensured, since the withdrawal step reads INSTALLED from it.
        if (!root->GetFirstElementByName(QStringLiteral("STATUS"))) root->NewElement(QStringLiteral("STATUS"));
        root->SetAttribute(QStringLiteral("FILENAME"), file);
        {
          std::lock_guard lock(u.fListMonitor);
          // The description and its signature are written under the list lock; AddAvailableUpdate
          // runs after the lock is released.
          StoreSignedDescription(file, signedText, signature);
          SaveUpdateXML(*document);
        }
        AddAvailableUpdate(document, mode, true);
      }
      // Withdrawn updates: known here, no longer named by the server, and not installed.
      std::vector<int> withdrawn;
      {
        std::lock_guard lock(u.fListMonitor);
        // Walks from last to first, so the indexes are collected in descending order and removing
        // each in turn leaves the lower ones valid; an update is kept only when ISCURRENT is Y or
        // its STATUS has INSTALLED Y.
        for (int i = int(u.fAvailableUpdates.size()) - 1; i >= 0; --i) {
          const TXMLElement* root = UpdateRoot(*u.fAvailableUpdates[i].document);
          const TXMLElement* st = root->GetFirstElementByName(QStringLiteral("STATUS"));
          if (root->GetAttribute(QStringLiteral("ISCURRENT")) == QStringLiteral("Y") ||
              (st && st->GetAttribute(QStringLiteral("INSTALLED")) == QStringLiteral("Y")))
            continue;
          DeleteUpdateFile(root->GetAttribute(QStringLiteral("FILENAME")));
          withdrawn.push_back(i);
        }
      }
      // The entries are removed outside the list lock.
      for (int i : withdrawn)
        RemoveAvailableUpdate(i);
      std::lock_guard lock(u.fListMonitor);
      if (u.auInstalledCount == u.auTotalCount) u.us = usNoNewAvailable;
    }
  }
  // A status that is not a success, including the 0 of an unreached list, overrides any state set
  // above: usServerError when CurrenttaskUserInitiated is set, usServerErrorRetry otherwise.
  if (!StatusOK(status))
    u.us = CurrenttaskUserInitiated ? usServerError : usServerErrorRetry;
  else if (u.us == usNotSet)
    u.us = usCheckComplete;
  Notify(unStateChanged);
  // For the initial download only one update is kept: the front entry's file is deleted and the
  // entry removed until one remains, so the last entry of the list stays.
  if (mode == QStringLiteral("I"))
    for (;;) {
      {
        std::lock_guard lock(u.fListMonitor);
        if (u.fAvailableUpdates.size() <= 1) break;
        DeleteUpdateFile(UpdateRoot(*u.fAvailableUpdates.front().document)->GetAttribute(QStringLiteral("FILENAME")));
      }
      RemoveAvailableUpdate(0);
    }
}
