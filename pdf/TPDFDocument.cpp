//===- TPDFDocument.cpp - The PDF document: properties, generation, objects and output -===//
#include "pdf/TPDFDocument.h"

#include "pdf/PdfMD5.h"
#include "pdf/PdfPrimitives.h"
#include "pdf/PdfReferenceDC.h"
#include "pdf/TPDFAcroForm.h"
#include "pdf/TPDFActions.h"
#include "pdf/TPDFDocInfo.h"
#include "pdf/TPDFImages.h"
#include "pdf/TPDFException.h"
#include "pdf/TPDFFonts.h"
#include "pdf/TPDFJSFList.h"
#include "pdf/TPDFOutlines.h"
#include "pdf/TPDFPage.h"
#include "pdf/TPDFPages.h"
#include "pdf/TPDFRadioButton.h"

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/SafeFileWriter.h"
#include "platform/kernel/ShellExecute.h"
#include "platform/rtl/DateTimeText.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TStream.h"

#include <random>

TPDFDocument::TPDFDocument(TComponent* AOwner)
    : TComponent(AOwner), FDocumentInfo(std::make_unique<TPDFDocInfo>()),
      FPages(std::make_unique<TPDFPages>(*this, false)), FActions(std::make_unique<TPDFActions>(*this)),
      FForms(std::make_unique<TPDFPages>(*this, true)), FImages(std::make_unique<TPDFImages>(this)),
      FFonts(std::make_unique<TPDFFonts>(*this)), FOutlines(std::make_unique<TPDFOutlines>(*this)),
      FAcroForm(std::make_unique<TPDFAcroForm>(*this)), FJSFList(std::make_unique<TPDFJSFList>())
{
    // Passing no source installs the default generator that is seeded from the clock, so FRandom
    // is never empty when writeEncryption calls CalcUserKey.
    SetRandomSource(nullptr);
    // FUseScreenDC starts false and FReferenceDC null, so this call never takes the early return
    // and always acquires the first reference context.
    SetUseScreenDC(true);
}

TPDFDocument::~TPDFDocument()
{
    // Pages and outlines refer to the document; they go before the output and the context.
    FJSFList.reset();
    FOutlines.reset();
    FPages.reset();
    FActions.reset();
    FForms.reset();
    // After the pages: their radio buttons leave their groups as they go.
    FRadioGroups.clear();
    FImages.reset();
    FFonts.reset();
    FOutput.reset();
    // The reference context is a raw handle that no smart pointer owns, so it has to be released
    // explicitly and last.
    FAcroForm.reset();
    releaseReferenceDC();
}

// --- Published properties

void TPDFDocument::checkIdle() const
{
    // Every guarded setter goes through this check, because BeginDoc has already used these values
    // for the file ID, the keys, the header or the output file.
    if (FGenerating)
        throw TPDFException(SGenerationInProgress);
}

void TPDFDocument::SetFileName(const std::string& Value)
{
    // openOutput used the name at BeginDoc and EndDoc opens FFileName afterwards, so a change made
    // mid-generation would split the two.
    checkIdle();
    FFileName = Value;
}

void TPDFDocument::SetDocumentInfo(const TPDFDocInfo& Value) { FDocumentInfo->Assign(Value); }

void TPDFDocument::SetProtectionEnabled(bool Value)
{
    // writeInfo, writeJavaScript and the trailer read FProtectionEnabled while writing, but FKey
    // was derived only if it was set at BeginDoc.
    checkIdle();
    FProtectionEnabled = Value;
}

void TPDFDocument::SetProtectionOptions(TPDFCtiptoOptions Value)
{
    checkIdle();
    FProtectionOptions = Value;
}

void TPDFDocument::SetOwnerPassword(const std::string& Value)
{
    checkIdle();
    FOwnerPassword = Value;
}

void TPDFDocument::SetUserPassword(const std::string& Value)
{
    checkIdle();
    FUserPassword = Value;
}

void TPDFDocument::SetNonEmbeddedFont(const TStringList& Value) { FNonEmbeddedFont.Assign(Value); }

void TPDFDocument::SetOnePass(bool Value)
{
    checkIdle();
    FOnePass = Value;
}

void TPDFDocument::SetVersion(TPDFVersion Value)
{
    // Going back to 1.3 would silently cut a 128-bit key that BeginDoc already derived.
    if (Value == v13 && FGenerating && FProtectionKeyLength == kl128)
        throw TPDFException(SCannotChangeValue);
    FVersion = Value;
    // Version 1.3 only carries 40-bit keys. For example, an idle document with v14 and kl128 drops
    // to kl40 here.
    if (Value == v13)
        FProtectionKeyLength = kl40;
}

void TPDFDocument::SetProtectionKeyLength(TPDFKeyLength Value)
{
    // An unchanged value returns before the generating check, so re-setting the current length
    // never throws.
    if (Value == FProtectionKeyLength)
        return;
    if (FGenerating)
        throw TPDFException(SCannotChangeValue);
    FProtectionKeyLength = Value;
    // A 128-bit key needs version 1.4. Setting kl40 leaves the version as it is.
    if (Value == kl128)
        FVersion = v14;
}

void TPDFDocument::SetUseScreenDC(bool Value)
{
    // The early return needs an existing context. The first call from the constructor, or any call
    // after a release, always goes on and acquires one.
    if (FReferenceDC && Value == FUseScreenDC)
        return;
    checkIdle();
    // The release happens before FUseScreenDC changes, because releaseReferenceDC picks its
    // release call by the old value.
    releaseReferenceDC();
    FUseScreenDC = Value;
    FReferenceDC = GetReferenceDC(FUseScreenDC);
}

void TPDFDocument::releaseReferenceDC()
{
    if (!FReferenceDC)
        return;
    // ReleaseDC refuses anything but screen contexts and DeleteDC refuses screen contexts, so the
    // call must match how the handle was obtained.
    if (FUseScreenDC)
        ReleaseDC(0, FReferenceDC);
    else
        DeleteDC(FReferenceDC);
    FReferenceDC = nullptr;
}

void TPDFDocument::SetEmulateStandardFont(bool Value)
{
    if (Value == FEmulateStandardFont)
        return;
    if (FGenerating)
        throw TPDFException(SCannotChangeValue);
    FEmulateStandardFont = Value;
}

void TPDFDocument::SetRandomSource(std::function<uint32_t()> Source)
{
    if (Source) {
        FRandom = std::move(Source);
        return;
    }
    // The engine is captured by value in a mutable lambda, so each call advances the state stored
    // inside FRandom. std::minstd_rand yields values from 1 to 2147483646.
    FRandom = [Engine = std::minstd_rand(timeGetTime())]() mutable { return static_cast<uint32_t>(Engine()); };
}

// --- Objects and output

int32_t TPDFDocument::NewObjectNumber()
{
    // Numbers are 1-based. The new number is the size after the push, and an offset of 0 marks a
    // number that is taken but not yet written. For example, with an empty table the push makes
    // entry 0 and the call returns 1.
    FOffsets.push_back(0);
    return static_cast<int32_t>(FOffsets.size());
}

void TPDFDocument::StartObject(int32_t& Number)
{
    // Number is a reference, so a field that is still 0, such as FCatalogNumber, keeps the number
    // it is given here.
    if (Number < 1)
        Number = NewObjectNumber();
    if (Number > static_cast<int32_t>(FOffsets.size()))
        throw TPDFException(SOutOfRange);
    // This offset goes into the cross-reference table, so it must be taken before the "n 0 obj"
    // line is written.
    FOffsets[Number - 1] = static_cast<int32_t>(FOutput->GetPosition());
    WriteText(IntToStr(Number) + " 0 obj");
    WriteText("<<", false);
}

void TPDFDocument::WriteText(std::string_view Text, bool LineEnd)
{
    // Text and CRLF are joined into one buffer for a single write. Empty text with LineEnd still
    // writes a bare CRLF.
    if (LineEnd) {
        std::string Line;
        Line.reserve(Text.size() + 2);
        Line.append(Text);
        Line += "\r\n";
        FOutput->WriteBuffer(Line.data(), static_cast<int32_t>(Line.size()));
    } else if (!Text.empty()) {
        // Without a line end, empty text writes nothing at all.
        FOutput->WriteBuffer(Text.data(), static_cast<int32_t>(Text.size()));
    }
}

void TPDFDocument::WriteBytes(const void* Data, size_t Count)
{
    if (Count > 0)
        FOutput->WriteBuffer(Data, static_cast<int32_t>(Count));
}

// --- Generation

void TPDFDocument::resetDocument()
{
    // Clearing the offsets restarts numbering at 1 for the next generation.
    FOffsets.clear();
    // Zeroed numbers make StartObject hand out fresh numbers in the next generation instead of
    // reusing stale ones.
    FDocumentInfo->ObjectNumber = 0;
    FPagesNumber = FCatalogNumber = FEncryptNumber = 0;
    FPages->Clear();
    FForms->Clear();
    // This comes after the pages are cleared, for the same reason as the ordering in the
    // destructor.
    FRadioGroups.clear();
    FImages->Clear();
    FFonts->Clear();
    FOutlines->Clear();
    FOutlines->ObjectNumber = 0;
    FActions->Clear();
    CurrentPage = nullptr;
    FAcroForm->Clear();
    FJSFList->Clear();
    // A registered OpenAction was owned by FActions, which was cleared above, so the pointer has
    // to be dropped as well.
    OpenAction = nullptr;
    // Dropping a file stream that was never committed discards the partial file, as Abort relies
    // on.
    FOutput.reset();
}

std::string TPDFDocument::calcFileID() const
{
    // The name plus the current time, to the millisecond, gives each generation a different ID,
    // even when the file name is the same. The ID feeds CalcKey and the trailer's /ID.
    return MD5String(FFileName + FormatDateTime("ddd dd-mm-yyyy hh:nn:ss.zzz", Now()));
}

void TPDFDocument::openOutput()
{
    if (OutputStream)
        FOutput = std::make_unique<TMemoryStream>();
    else
        // A new file that takes the name only when the document is whole: a save that fails
        // leaves the file saved before as it was.
        FOutput = std::make_unique<SafeFileStream>(FFileName);
}

void TPDFDocument::BeginDoc()
{
    checkIdle();
    // The reset comes first, so that numbering and lists start empty. The file ID is computed
    // before the key, because CalcKey takes it as input.
    resetDocument();
    FFileID = calcFileID();
    FPermissions = CalcPermissions(FProtectionOptions, FProtectionKeyLength);
    if (FProtectionEnabled) {
        FOwnerEntry = CalcOwnerKey(FOwnerPassword, FUserPassword, FProtectionKeyLength);
        FKey = CalcKey(FUserPassword, FOwnerEntry, FPermissions, FFileID, FProtectionKeyLength);
    } else {
        FKey.clear();
    }
    // For example, a Resolution of 0 or -5 becomes 72.
    if (Resolution < 1)
        Resolution = 72;
    openOutput();
    WriteText(FVersion == v14 ? "%PDF-1.4" : "%PDF-1.3");
    // A comment line of bytes above 127 marks the file as binary for tools that transfer it.
    WriteText("%\xD2\xE5\xD1\xF2");
    // FGenerating is set only after the output is open, so a failing openOutput leaves the
    // document idle.
    FGenerating = true;
    // The page tree always gets number 1 here, because the offsets were just cleared. Pages can
    // then refer to their parent through PagesNumber() as soon as they are drawn.
    FPagesNumber = NewObjectNumber();
    CurrentPage = FPages->Add();
    CurrentPage->CreateCanvas();
}

void TPDFDocument::EndDoc()
{
    try {
        writeDocument();
        if (auto* File = dynamic_cast<SafeFileStream*>(FOutput.get()))
            File->Commit();
    } catch (...) {
        // FGenerating is still true at this point, so Abort cannot throw, and the original
        // exception is the one rethrown.
        Abort();
        throw;
    }
    // The copy happens before resetDocument, because the reset destroys the memory stream.
    if (OutputStream) {
        auto& Memory = static_cast<TMemoryStream&>(*FOutput);
        OutputStream->WriteBuffer(Memory.Memory(), static_cast<int32_t>(Memory.GetSize()));
    }
    resetDocument();
    FGenerating = false;
    // Only file output is launched, because there is no file name to open for a stream.
    if (!OutputStream && AutoLaunch) {
        try {
            ShellExecute(0, "open", FFileName.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        } catch (...) {
            // Opening the file is a courtesy; the file is written either way.
        }
    }
}

void TPDFDocument::Abort()
{
    if (!FGenerating)
        throw TPDFException(SGenerationNotActivated);
    // The partial file goes with the output stream; a file saved under FileName before stays.
    resetDocument();
    FGenerating = false;
}

int32_t TPDFDocument::AddImage(const TGraphic& Graphic, int32_t Kind, TColor TransparentColor, bool IsMask,
                               int32_t MaskIndex)
{
    if (!FGenerating)
        throw TPDFException(SGenerationNotActivated);
    FImages->Add(Graphic, Kind, TransparentColor, IsMask, MaskIndex);
    // The index assumes that Add appends exactly one image.
    return FImages->Count() - 1;
}

void TPDFDocument::RegisterAction(TPDFAction* Action)
{
    if (!FGenerating)
        throw TPDFException(SGenerationNotActivated);
    // An action that is already held is not adopted twice, which keeps the list from owning or
    // saving it twice.
    if (FActions->IndexOf(Action) >= 0)
        return;
    FActions->Add(std::unique_ptr<TPDFAction>(Action));
    // A number given earlier is kept, so references that were already written stay valid.
    if (Action->ObjectNumber < 1)
        Action->ObjectNumber = NewObjectNumber();
}

TPDFRadioGroup* TPDFDocument::CreateRadioGroup(const std::string& Name)
{
    FRadioGroups.push_back(std::make_unique<TPDFRadioGroup>(*this, Name));
    FRadioGroups.back()->ObjectNumber = NewObjectNumber();
    return FRadioGroups.back().get();
}

void TPDFDocument::numberActions()
{
    // The catalog and the outline entries refer to them; unregistered they would point at no
    // object.
    if (OpenAction)
        RegisterAction(OpenAction);
    for (int I = 0; I < FOutlines->Count(); ++I)
        if (TPDFAction* Action = FOutlines->Items(I)->Action)
            RegisterAction(Action);
    // Preparing an action may register its follow-up, which this walk then visits too.
    for (int I = 0; I < FActions->Count(); ++I)
        FActions->Items(I)->PrepareToSave();
}

void TPDFDocument::writeDocument()
{
    if (!FGenerating)
        throw TPDFException(SGenerationNotActivated);
    // The last page's canvas is closed before anything that needs its content or its registered
    // actions.
    CurrentPage->CloseCanvas();
    if (FOnePass)
        CurrentPage->WritePage();
    writeInfo();
    // Actions are numbered before forms and pages are written, so links written by those pages can
    // refer to action numbers.
    numberActions();
    // All form canvases are closed before any form is written.
    for (int I = 0; I < FForms->Count(); ++I)
        FForms->Items(I)->CloseCanvas();
    for (int I = 0; I < FForms->Count(); ++I)
        FForms->Items(I)->WritePage();
    writePageTree();
    if (!FOnePass)
        for (int I = 0; I < FPages->Count(); ++I)
            FPages->Items(I)->WritePage();
    // Actions come after pages and forms, because writing controls registers more actions.
    writeActions();
    FOutlines->Save();
    writeForm();
    // writeCatalog allocates the Names object number when JavaScript functions exist.
    // writeJavaScript then writes the object under that same number, and a value of 0 means there
    // are none.
    int32_t NamesNumber = 0;
    writeCatalog(NamesNumber);
    writeJavaScript(NamesNumber);
    if (FProtectionEnabled)
        writeEncryption();
    for (int I = 0; I < FFonts->Count(); ++I)
        FFonts->Items(I)->Save(*this);
    if (!FOnePass)
        for (int I = 0; I < FImages->Count(); ++I)
            FImages->Items(I)->Save(*this);
    // The cross-reference table comes last, because it needs the offset of every object written
    // before it.
    writeXrefAndTrailer();
}

void TPDFDocument::writeActions()
{
    // Controls register their actions as they are written, after the first numbering walk;
    // a second walk gives their follow-up actions numbers too.
    numberActions();
    for (int I = 0; I < FActions->Count(); ++I)
        FActions->Items(I)->Save();
}

void TPDFDocument::writeForm()
{
    for (const auto& Group : FRadioGroups)
        Group->Save();
    if (!FAcroForm->Empty())
        FAcroForm->Save();
}

void TPDFDocument::writeInfo()
{
    TPDFDocInfo& Info = *FDocumentInfo;
    StartObject(Info.ObjectNumber);
    const int32_t N = Info.ObjectNumber;
    auto entry = [&](const char* Key, const std::string& Value) {
        // Each value is encrypted with the info object's own number and then escaped, so a cipher
        // byte such as ")" cannot end the string.
        WriteText(std::string(Key) + " (" + EscapeSpecialChar(CryptString(FProtectionEnabled, FKey, Value, N)) + ")");
    };
    entry("/Creator", Info.Creator);
    entry("/CreationDate", "D:" + FormatDateTime("yyyymmddhhnnss", Info.CreationDate));
    entry("/Producer", Info.Producer);
    entry("/Author", Info.Author);
    entry("/Title", Info.Title);
    entry("/Subject", Info.Subject);
    entry("/Keywords", Info.Keywords);
    CloseDictionary();
    CloseObject();
}

void TPDFDocument::writePageTree()
{
    StartObject(FPagesNumber);
    WriteText("/Type /Pages");
    WriteText("/Kids [");
    for (int I = 0; I < FPages->Count(); ++I)
        WriteText(ObjectRef(FPages->Items(I)->PageNumber));
    WriteText("]");
    WriteText("/Count " + IntToStr(FPages->Count()));
    CloseDictionary();
    CloseObject();
}

void TPDFDocument::writeCatalog(int32_t& NamesNumber)
{
    static constexpr const char* Layouts[] = { "/PageLayout /SinglePage", "/PageLayout /OneColumn",
                                               "/PageLayout /TwoColumnLeft", "/PageLayout /TwoColumnRight" };
    static constexpr const char* Modes[] = { "/PageMode /UseNone", "/PageMode /UseOutlines", "/PageMode /UseThumbs",
                                             "/PageMode /FullScreen" };
    static constexpr const char* Preferences[] = { "/HideToolbar true", "/HideMenubar true", "/HideWindowUI true",
                                                   "/FitWindow true", "/CenterWindow true" };
    StartObject(FCatalogNumber);
    WriteText("/Type /Catalog");
    WriteText(" /Pages " + ObjectRef(FPagesNumber));
    // Layouts, Modes and Preferences are indexed by the enum's declaration order, so reordering an
    // enum changes which entry is written.
    WriteText(Layouts[static_cast<int>(PageLayout)]);
    if (!ViewerPreferences.Empty()) {
        WriteText("/ViewerPreferences <<");
        // The five preference values map by position onto Preferences. For example, vpFitWindow
        // (3) writes "/FitWindow true".
        for (int I = 0; I < 5; ++I)
            if (ViewerPreferences.Contains(static_cast<TViewerPreference>(I)))
                WriteText(Preferences[I]);
        WriteText(">>");
    }
    WriteText(Modes[static_cast<int>(PageMode)]);
    // numberActions has registered OpenAction by now, so its number is set.
    if (OpenAction)
        WriteText("/OpenAction " + ObjectRef(OpenAction->ObjectNumber));
    if (FOutlines->Count() > 0)
        WriteText("/Outlines " + ObjectRef(FOutlines->ObjectNumber));
    if (!FAcroForm->Empty())
        WriteText("/AcroForm " + ObjectRef(FAcroForm->ObjectNumber));
    if (FJSFList->Count() > 0) {
        NamesNumber = NewObjectNumber();
        WriteText("/Names " + ObjectRef(NamesNumber));
    }
    CloseDictionary();
    CloseObject();
}

void TPDFDocument::writeJavaScript(int32_t NamesNumber)
{
    if (FJSFList->Count() == 0)
        return;
    // NamesNumber is already above 0 here, because writeCatalog allocated it, so StartObject only
    // records the offset.
    StartObject(NamesNumber);
    // The tree's number is reserved before the Names dictionary that refers to it is written.
    int32_t TreeNumber = NewObjectNumber();
    WriteText("/JavaScript " + ObjectRef(TreeNumber));
    CloseDictionary();
    CloseObject();
    // The function numbers are handed out before the tree, because the tree lists a reference to
    // each function.
    for (int I = 0; I < FJSFList->Count(); ++I)
        FJSFList->Items(I)->ObjectNumber = NewObjectNumber();
    StartObject(TreeNumber);
    WriteText("/Names [", false);
    for (int I = 0; I < FJSFList->Count(); ++I) {
        const TPDFJSFunction& F = *FJSFList->Items(I);
        // A name is encrypted with the number of the object that contains it, the tree, and not
        // with the function's own number.
        WriteText(" (" + EscapeSpecialChar(CryptString(FProtectionEnabled, FKey, F.Name, TreeNumber)) + ") "
                      + ObjectRef(F.ObjectNumber),
                  false);
    }
    WriteText("]");
    CloseDictionary();
    CloseObject();
    for (int I = 0; I < FJSFList->Count(); ++I) {
        TPDFJSFunction& F = *FJSFList->Items(I);
        StartObject(F.ObjectNumber);
        const std::string Script = "function " + F.Name + "(" + F.Params + "){" + F.Body + "}";
        // Encrypted first, then escaped, as every other string: escaping first would let the
        // cipher's bytes end a string early.
        WriteText("/S /JavaScript /JS ("
                  + EscapeSpecialChar(CryptString(FProtectionEnabled, FKey, Script, F.ObjectNumber)) + ")");
        CloseDictionary();
        CloseObject();
    }
}

void TPDFDocument::writeEncryption()
{
    // U draws fresh bytes from FRandom on every call, so two runs with the same key write
    // different U entries unless a fixed source is set.
    const TPDFEntry32 U = CalcUserKey(FKey, FFileID, FProtectionKeyLength, FRandom);
    StartObject(FEncryptNumber);
    WriteText("/Filter /Standard");
    // A 128-bit key uses revision 3 with an explicit /Length. A 40-bit key uses revision 2, where
    // /Length is left out.
    if (FProtectionKeyLength == kl128) {
        WriteText("/V 2");
        WriteText("/R 3");
        WriteText("/Length 128");
    } else {
        WriteText("/V 1");
        WriteText("/R 2");
    }
    WriteText("/P " + IntToStr(FPermissions));
    // The owner entry is 32 raw bytes, taken by length rather than up to a zero byte, because the
    // bytes may contain zeros.
    WriteText("/O (" + EscapeSpecialChar(std::string_view(reinterpret_cast<const char*>(FOwnerEntry.data()), 32))
              + ")");
    WriteText("/U (" + EscapeSpecialChar(std::string_view(reinterpret_cast<const char*>(U.data()), 32)) + ")");
    CloseDictionary();
    CloseObject();
}

void TPDFDocument::writeXrefAndTrailer()
{
    // startxref must point at the "xref" keyword itself, so the position is taken before that
    // keyword is written.
    FXrefOffset = FOutput->GetPosition();
    const int32_t Count = static_cast<int32_t>(FOffsets.size());
    WriteText("xref");
    // Entry 0 is included. For example, 5 objects give "0 6" and six table lines.
    WriteText("0 " + IntToStr(Count + 1));
    // Entry 0 heads the free list with generation 65535. Every entry is exactly 20 bytes including
    // CRLF, which readers depend on.
    std::string Table = "0000000000 65535 f\r\n";
    Table.reserve(20 * (Count + 1));
    for (int32_t Offset : FOffsets) {
        // A number taken but never written (a page's reservation given up, say) is a free
        // entry: pointing it at offset 0 would make readers take the header for an object.
        if (Offset > 0)
            Table += IntToStrZero(Offset, 10) + " 00000 n\r\n";
        else
            Table += "0000000000 00001 f\r\n";
    }
    WriteText(Table, false);
    WriteText("trailer");
    WriteText("<<");
    WriteText("/Size " + IntToStr(Count + 1));
    WriteText("/Root " + ObjectRef(FCatalogNumber));
    WriteText("/Info " + ObjectRef(FDocumentInfo->ObjectNumber));
    if (FProtectionEnabled)
        WriteText("/Encrypt " + ObjectRef(FEncryptNumber));
    // Both halves of /ID use the same file ID, the one that CalcKey used at BeginDoc.
    WriteText("/ID [<" + FFileID + "><" + FFileID + ">]");
    WriteText(">>");
    WriteText("startxref");
    WriteText(IntToStr(FXrefOffset));
    WriteText("%%EOF");
}
