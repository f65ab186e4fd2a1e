#pragma once
// The open and save file dialogs. The file-system part asks through this interface;
// the user-interface layer installs the implementation. With none installed every
// dialog answers as cancelled.
#include <string>

class tFileDialogs {
public:
    struct tRequest {
        std::string fFileText;     // initial file name, with "." and the extension
        std::string fFilter;       // "*." and the extension, or empty for no filter
        std::string fStartFolder;  // empty: the dialog chooses
        std::string fDefaultExt;
        bool fMustExist = false;         // open: the chosen file must exist
        bool fConfirmOverwrite = false;  // save: ask before replacing a file
    };

    virtual ~tFileDialogs() = default;
    // True with the chosen file's full path when the user confirms; false when the
    // user cancels. Throws "Error in OS File Open" when the dialog itself fails.
    virtual bool mAskOpen(const tRequest& request, std::string& chosen) = 0;
    virtual bool mAskSave(const tRequest& request, std::string& chosen) = 0;

    // The installed dialogs (not owned), or null.
    static tFileDialogs* Installed();
    static void Install(tFileDialogs* dialogs);
};
