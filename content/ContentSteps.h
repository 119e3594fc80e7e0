// The steps of the program around the content that loading it runs in its middle, each one required: the product
// run is chosen (the store's CurrentProductXML) and the stored settings' key follows it; the product's option
// defaults and texts apply before the load reads options; the feature sets take their names once their list is
// known.
#pragma once

class TXMLElement;

class IContentSteps {
public:
  virtual ~IContentSteps() = default;
  virtual void SelectCurrentProduct() = 0;
  virtual void AdjustDefaultKeyBase() = 0;
  virtual void ProcessXMLOptions(TXMLElement* root) = 0;
  virtual void ProcessXMLStrings(TXMLElement* product) = 0;
  virtual void SetFeatureNames() = 0;
};
