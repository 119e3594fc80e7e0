/*
 * Implements component ownership, naming and free notification. An owner lists its components in
 * insertion order and indexes named ones by upper-cased name; when it dies it frees them newest
 * first. Free-notification pairings are recorded on both sides, so either end can break one, and a
 * dying component tells each partner once.
 */
#include "platform/ui/Classes.h"

// A null source throws; otherwise the source decides through AssignTo how to copy.
void TPersistent::Assign(TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  throw EConvertError(Format("Cannot assign a %s to a %s", {"nil", ClassName()}));
}

void TPersistent::AssignTo(TPersistent* Dest) {
  throw EConvertError(Format("Cannot assign a %s to a %s", {ClassName(), Dest->ClassName()}));
}

// Needs an ASCII letter or underscore first, with digits allowed after: "Button1" passes, while
// "1Button" and "" fail.
bool IsValidIdent(const QString& Name) {
  if (Name.isEmpty()) return false;
  for (int i = 0; i < Name.size(); ++i) {
    const QChar c = Name[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

void Free(TComponent* AComponent) {
  if (!AComponent) return;
  // Runs while the object is still whole, before its destructor starts.
  AComponent->BeforeDestruction();
  delete AComponent;
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  fComponentState |= csDestroying;
  // Whoever asked to hear of our end hears it, then forgets us.
  while (!fFreeNotifies.IsEmpty()) {
    // Each pair is broken on both sides before the partner is notified, so the partner's
    // Notification finds nothing left to remove.
    TComponent* c = fFreeNotifies.TakeLast();
    c->fFreeNotifies.Remove(this);
    c->Notification(this, TOperation::opRemove);
  }
  // Owned components go first, then this one leaves its owner.
  DestroyComponents();
  if (fOwner) fOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  fComponentState |= csDestroying;
  while (!fComponents.isEmpty()) {
    Free(fComponents.last()); // removes itself from fComponents
  }
}

int TComponent::ComponentIndex() const { return fOwner ? static_cast<int>(fOwner->fComponents.indexOf(this)) : -1; }

TComponent* TComponent::FindComponent(const QString& AName) const {
  // Lookup ignores case, and an empty name never finds anything.
  return AName.isEmpty() ? nullptr : fNamed.value(UpperCase(AName));
}

void TComponent::RaiseNotNamed(const QString& AName, const TComponent* Found, const QString& Wanted) const {
  const QString owner = fName.isEmpty() ? ClassName() : fName;
  if (!Found) throw EComponentError(Format("%s has no component named %s (a %s is wanted)", {owner, AName, Wanted}));
  throw EComponentError(
      Format("%s.%s is a %s where a %s is wanted", {owner, Found->Name(), Found->ClassName(), Wanted}));
}

void TComponent::ValidateRename(TComponent* AComponent, const QString& CurName, const QString& NewName) const {
  // Clearing the name, or changing only its case, never clashes with another component.
  if (NewName.isEmpty() || SameText(CurName, NewName)) return;
  TComponent* other = FindComponent(NewName);
  if (other && other != AComponent)
    throw EComponentError(Format("A component named %s already exists", {NewName}));
}

void TComponent::SetName(const QString& NewName) {
  if (fName == NewName) return;
  // Validation comes before any change, so a throw leaves the name and the index untouched.
  if (!NewName.isEmpty() && !IsValidIdent(NewName))
    throw EComponentError(Format("''%s'' is not a valid component name", {NewName}));
  if (fOwner) {
    fOwner->ValidateRename(this, fName, NewName);
    if (!fName.isEmpty()) fOwner->fNamed.remove(UpperCase(fName));
    if (!NewName.isEmpty()) fOwner->fNamed.insert(UpperCase(NewName), this);
  }
  fName = NewName;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent->fOwner == this) return;
  if (AComponent->fOwner) AComponent->fOwner->RemoveComponent(AComponent);
  // An empty current name makes any other holder of the name a clash.
  ValidateRename(AComponent, QString(), AComponent->fName);
  fComponents.append(AComponent);
  if (!AComponent->fName.isEmpty()) fNamed.insert(UpperCase(AComponent->fName), AComponent);
  AComponent->fOwner = this;
  Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent->fOwner != this) return;
  // The owner is told before the component leaves its list and index.
  Notification(AComponent, TOperation::opRemove);
  // Searched from the end: owned components are freed last first.
  const qsizetype at = fComponents.lastIndexOf(AComponent);
  if (at >= 0) fComponents.removeAt(at);
  if (!AComponent->fName.isEmpty()) fNamed.remove(UpperCase(AComponent->fName));
  AComponent->fOwner = nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  // Null and self are ignored, and both sides record the pairing.
  if (!AComponent || AComponent == this) return;
  fFreeNotifies.Add(AComponent);
  AComponent->fFreeNotifies.Add(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  fFreeNotifies.Remove(AComponent);
  AComponent->fFreeNotifies.Remove(this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // On removal, the base only breaks the free-notification pairing.
  if (Operation == TOperation::opRemove) RemoveFreeNotification(AComponent);
}

void TComponent::SetComponentState(unsigned Flags, bool On) {
  if (On)
    fComponentState |= Flags;
  else
    fComponentState &= ~Flags;
}

void TComponent::BeginLoading() {
  fComponentState |= csLoading;
  for (TComponent* c : fComponents) c->BeginLoading();
}

void TComponent::Loaded() {
  fComponentState &= ~(csLoading | csReading);
  // Flags are cleared before recursing, and only children still loading get Loaded, so one already
  // done is skipped.
  for (TComponent* c : fComponents)
    if (c->IsLoading()) c->Loaded();
}

TComponent* TComponent::NewInstance(TComponent*) const { return nullptr; }

// Only the tag is copied.
void TComponent::CopyFrom(const TComponent* Source) { fTag = Source->fTag; }
