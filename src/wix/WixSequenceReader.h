#pragma once
// The exit pages a package names for itself in its WiX sources: Show rows of
// the InstallUISequence with OnExit, e.g.
//   <InstallUISequence><Show Dialog="MyDoneDlg" OnExit="success"/></InstallUISequence>
// The sequence may sit under Fragment, Product or Package (v4), or under
// their UI; a Show without OnExit is an ordinary row and is not read here.

class CXmlNode;
class IWixDataModelForParser;

// Hands every exit page the document names to the model; returns how many it
// named. A Show with OnExit but no Dialog, or an OnExit the wizard has no
// page for ("suspend"), is logged at debug level and skipped.
int ReadExitDialogs(const CXmlNode& root, IWixDataModelForParser& model);
