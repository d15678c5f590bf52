// The program's numbered texts: messages, menu texts, tool tips, version and help names.
#include "core/string_table.h"

#include <algorithm>
#include <iterator>

namespace camvoy::core {
namespace {

// One numbered text of kEntries. Through FormatString its "%1!d!" inserts are filled. The "%s" in
// entries 30503 to 30505 is not an insert there: '%' followed by 's' is copied unchanged.
struct Entry {
    // Unique and ascending across the table. ErrorText returns these texts for codes of 10000 and
    // above, so a family status lands here after CameraCode. For example, CameraCode(10002, 46000)
    // gives 46002, the "Bad CRC" protocol text.
    uint32_t id;
    const char *text;
};

// Sorted by number. Entries marked "ours" have wording of our own: the maker's notice and
// contact lines, and the update statuses that have no fixed text.
constexpr Entry kEntries[] = {
    {101, "&About Camvoy..."},
    {102, "Camvoy Version %1!d!.%2!d!.%4!d!"},
    {103,
        "Camvoy configures the serial-line cameras of ORVANE-Tessaly.\nCopyright (C) "
        "ORVANE-Tessaly. All rights reserved."}, // ours
    {104, "ORVANE-Tessaly camera applications\nsupport@orvane-tessaly.example"}, // ours
    {106,
        "mailto:Camera Applications <support@orvane-tessaly.example>?&cc= &subject=Dump Camera "
        "Informations &body="}, // ours
    {107, "CamvoyHlp*.pdf"},
    {108, "CamvoyHlpENU.pdf"},
    {1248, "Import file"},
    {1250, "Export file"},
    {1255, "Clear History"},
    {1258, "Translation"},
    {1259, "Return message"},
    {1260, "Clear edit box"},
    {1261, "Show / Hide completion list"},
    {1262, "Show / Hide History"},
    {10002, "Connect"},
    {10003, "Disconnect"},
    {10004, "&PartNumber Tool"},
    {10005, "Correction coefficients ready"},
    {10006, "No current coefficient"},
    {10007, "%1!d! component(s) by pixel"},
    {10008, "Width : %1!d! pixels"},
    {10009, "Connected to camera : \n    %1!s!"},
    {10010, "Disconnected"},
    {10011, "Port : %1, %2!d! baud"},
    {10012, "Warning !"},
    {10013, "\n  Computing White balance : \n\n\t %1"},
    {10014, "\n  Computing Darkness correction : \n\n\t %1"},
    {10015, "\n  Computing Illumination correction : \n\n\t %1"},
    {10016, "Calibration completed successfully"},
    {10017,
        "Calibration completed\r\n\r\nWarning : at least one pixel is too high and won't be fully "
        "corrected"},
    {10018,
        "Calibration completed\r\n\r\nWarning : at least one pixel is too low and won't be fully "
        "corrected"},
    {10019, "Calibration failed"},
    {10020, "Cancelled by user"},
    {10021, "Working..."},
    {10022, "Error : cannot switch to calibration mode"},
    {11001, "Open connection with camera (port %1, %2!d! baud)"},
    {11002, "Close connection with camera"},
    {11003, "Click the \"Connect\" button to start control of the camera."},
    {11004, "Save the current configuration"},
    {11005, "Restore user settings"},
    {11006, "Gain adjustement"},
    {11007, "Red gain adjustement"},
    {11008, "Green gain adjustement"},
    {11009, "Blue gain adjustement"},
    {11010, "Odd channel gain adjustement"},
    {11011, "Even channel gain adjustement"},
    {11012, "Offset adjustement (LSB)"},
    {11013, "Odd channel offset adjustement"},
    {11014, "Even channel offset adjustement"},
    {11015, "Integration time adjustement"},
    {11016, "Red channel integration time adjustement"},
    {11017, "Green channel integration time adjustement"},
    {11018, "Blue channel integration time adjustement"},
    {11019, "Start line of the window"},
    {11020, "Last line of the window (excluded)"},
    {11021, "Select the trigger mode"},
    {11022, "Restore factory settings"},
    {11023, "Select the CCD image"},
    {11024, "Select ramp test pattern"},
    {11058, "Line period adjustement"},
    {12001,
        "A connection with a camera is currently established.\nYou need to close the connection "
        "before to performing this action.\n Disconnect now ?"},
    {12002,
        "WARNING ! Current settings of the camera have not been saved and will be lost on camera "
        "power down.\nDisconnect anyway ?"},
    {12003,
        "WARNING ! Some pixel in the dark picture seams to be stuck to zero. Calibration may be "
        "wrong.\nContinue anyway ?"},
    {12004,
        "WARNING ! Some pixel in the white picture seams to be saturated. Calibration may be "
        "wrong.\nContinue anyway ?"},
    {12005,
        "WARNING ! Some pixel in white picture are darker than corresponding pixels in the dark "
        "picture. Calibration may be wrong.\nContinue anyway ?"},
    {12006, "At least one camera family must be checked !"},
    {12007, "Send"},
    {12008, "Save"},
    {13000, "Unreferenced error occurred.\nError code is :"},
    {13001,
        "Ressources for selected language cannot be found or are \n not compatible. System will "
        "use default language."},
    {13002, "Not connected"},
    {13003,
        "The system is unable to detect  your camera. Please check\n if the camera is powered and "
        "correctly connected to the communication port."},
    {13004,
        "Your camera is not fully supported. The default camera will be used instead. Camvoy's "
        "Zuvez Uzezozud is available to access the camera."},
    {13006, "Unable to determine the camera familly."},
    {13007, "Error : Dark file size is smaller than camera image size."},
    {13008, "Error : Light file size is smaller than camera image size."},
    {13009, "Error : Dark file size is smaller than raw header size."},
    {13010, "Error : Light file size is smaller than raw header size."},
    {13011, "Error : No help file found"},
    {13012, "Address superior to camera width"},
    {13013, "Unable to find configuration file."},
    {13014,
        "Warning : At least one coeff value is out of range.\nOut of range coeffs have been "
        "clamped to the max value."},
    {13015,
        "Warning : At least one value is out of range.\nOut of range values have been clamped to "
        "the max value."},
    {13016, "Error: Unable to read xml file."},
    {13017, "Power off-on recommanded."},
    {13120, "Invalid Part Number"},
    {13121, "Invalid Serial Number"},
    {13501, "Syntax error in .cfg file"},
    {13502, "Context error in .cfg file"},
    {13503, "Start Tag not found in .cfg file"},
    {13504, "End Tag not found in .cfg file"},
    {13505, "Attribute not found in .cfg file"},
    {20001, "Update camera file (*.udt)|*.udt||"},
    {20002, "Name"},
    {20003, "ID"},
    {20004, "Release"},
    {20005, "#"},
    {20006, "Backup previous"},
    {20007, "Preparing camera for updating."},
    {20008, "Uploading \"%1!s!\" release %2!d!.%3!02d!"},
    {20009, "Close camera connection"},
    {20011, "Do you really want to cancel ?"},
    {20012, "Your camera have been updated succesfully !"},
    {20013,
        "An error occured during camera updating !\r\n\r\nYour camera would be unusable until next "
        "succesfull update.\r\nShow log file for more informations about the error. If the problem "
        "persists, contact your dealer"},
    {22001,
        "All components were uploaded suscessfully. \r\n\r\nNow the wizard will check if the "
        "camera is functionning.\r\nPlease power down then restart the camera.\r\nWhen camera is "
        "ready again press button \"Next\"."},
    {22002,
        "ID and/or version of module #%1!d! returned by the camera (%2!d!:%3!d!.%4!d!) are "
        "incoherent with those the wizard expect (%5!d!:%6!d!.%7!d!)."},
    {23000, "Boot loader protocol : unknown error"},
    {23001, "Boot loader protocol : Bad start of frame"},
    {23002, "Boot loader protocol : Bad end of frame"},
    {23003, "Boot loader protocol : Bad CRC"},
    {23016, "Boot loader protocol : Unknown request"},
    {23017, "Boot loader protocol : Incorrect request format"},
    {23032, "Boot loader protocol : Cannot access the ressource"},
    {23033, "Boot loader protocol : Read size too big"},
    {23034, "Boot loader protocol : Write size too big"},
    {23035, "Boot loader protocol : Bad address"},
    {23048, "Boot loader protocol : receive bad acknowledge"},
    {23101, "JTAG : Out of memory"},
    {23102, "JTAG : IO Error"},
    {23103, "JTAG : Syntax error"},
    {23104, "JTAG : Unexepected end"},
    {23105, "JTAG : undefined symbol"},
    {23106, "JTAG : Redefined symbol"},
    {23107, "JTAG : Integer overflow"},
    {23108, "JTAG : Divide by zero"},
    {23109, "JTAG : Bad CRC"},
    {23110, "JTAG : Internal Error"},
    {23111, "JTAG : Bound error"},
    {23112, "JTAG : Type mismatch"},
    {23113, "JTAG : Assign to const"},
    {23114, "JTAG : Unexpected NEXT"},
    {23115, "JTAG : Unexpected POP"},
    {23116, "JTAG : Unexpected RETURN"},
    {23117, "JTAG : Illegal symbol"},
    {23118, "JTAG : Vector map failed"},
    {23119, "JTAG : User abort"},
    {23120, "JTAG : Stack overflow"},
    {23121, "JTAG : Illegal opcode"},
    {23122, "JTAG : Phase error"},
    {23123, "JTAG : Scope error"},
    {23124, "JTAG : Action not found"},
    {23201, "JTAG : Illegal initialisation values"},
    {23202, "JTAG : Unrecognized device"},
    {23203, "JTAG : Device revision is not supported"},
    {23204, "JTAG : Device Programming failure"},
    {23205, "JTAG : Device is not blank"},
    {23206, "JTAG : Device verify failure"},
    {23207, "JTAG : SRAM configuration failure"},
    {23301, "JTAG : Checking chain failure"},
    {23302, "JTAG : Reading IDCODE failure"},
    {23303, "JTAG : Reading USERCODE failure"},
    {23304, "JTAG : Reading UESCODE failure"},
    {23305, "JTAG : Entering ISP failure"},
    {23306, "JTAG : Unrecognized device"},
    {23307, "JTAG : Device revision is not supported"},
    {23308, "JTAG : Erase failure"},
    {23309, "JTAG : Device is not blank"},
    {23310, "JTAG : Device programming failure"},
    {23311, "JTAG : Device verify failure"},
    {23312, "JTAG : Read failure"},
    {23313, "JTAG : Calculating checksum failure"},
    {23314, "JTAG : Setting security bit failure"},
    {23315, "JTAG : Querying security bit failure"},
    {23316, "JTAG : Exiting ISP failure"},
    {23317, "JTAG : Performing system test failure"},
    {23502, "This udt file is not compatible with the current connected camera"},
    {23503,
        "Updating the camera with the current selected component(s) will let the system not "
        "functional. Retry with another component selection or with another file."},
    {23505, "Error while loading the update file."}, // ours
    {23506, "This update step is not allowed now."}, // ours
    {23507, "Your camera was not programmed or a previous updating failed."}, // ours
    {23508, "The result of the update step is not ready yet."}, // ours
    {23509, "There is no update step to cancel."}, // ours
    {23510, "The update step was cancelled."}, // ours
    {23511, "A selected component does not exist in the update file."}, // ours
    {23512, "No update step has run."}, // ours
    {23513, "The log file cannot be shown."}, // ours
    {30000, "Invalid parameter."},
    {30001, "Operation cannot be done, check read/write access right."},
    {30002, "The number of values is invalid."},
    {30003, "Specified range of registers is not homogeneous."},
    {30004, "Specified register does not exist."},
    {30005, "Specified zone does not exist."},
    {30007, "Unexpected parameters."},
    {30008, "Unknown commande name."},
    {30009, "Zone or register expected."},
    {30010, "Register identification unexpected."},
    {30012, "Register value expected."},
    {30013, "Register Text expected."},
    {30014, "Invalid field value."},
    {30015, "The number of register is null."},
    {30016, "Invalid binary value."},
    {30017, "Invalid hexadecimal value."},
    {30018, "Invalid decimal value."},
    {30019, "Invalid help parameter."},
    {30022, "Register identification expected."},
    {30023, "Specified field does not exist."},
    {30024, "Field expected"},
    {30025, "Field unexpected."},
    {30027, "Field value expected."},
    {30028, "Zone already exist"},
    {30029, "Register already exist"},
    {30030, "Register Addr already exist"},
    {30031, "Register overlapping"},
    {30032, "Field already exist"},
    {30033, "Field overlapping"},
    {30034, "Register creation failure"},
    {30035, "Bit Field creation failure"},
    {30036, "Bad name attribute"},
    {30037, "Bad begin adress attribut"},
    {30038, "Bad end adress attribute"},
    {30039, "Bad access right attribute"},
    {30040, "Bad length attribute"},
    {30041, "Bad data type attribute"},
    {30042, "adress out of range"},
    {30043, "Bad first bit attribute"},
    {30044, "Bad bit size attribute"},
    {30045, "Register creation failure"},
    {30046, "Zone overlapping"},
    {30047, "Transmission failure."},
    {30048, "Invalid field"},
    {30049, "Bad data size attribute"},
    {30050, "Unauthorized register access"},
    {30500, "Next valid register address : "},
    {30501, "First valid register address : "},
    {30502, "Last valid register address : "},
    {30503, " in Reg:%s; BitField:%s"},
    {30504, " in Zone: %s; Reg: %s"},
    {30505, " in Zone: %s"},
    {46001, "Protocol error : Bad SOF or EOF."},
    {46002, "Protocol error : Bad CRC."},
    {46016, "Protocol error : Invalid command ID."},
    {46033, "Protocol error : Invalid access."},
    {46034, "Protocol error : Out of range."},
    {46035, "Protocol error : Access failure."},
};

// Checked at compile time by the static_assert below. The test uses >= rather than >, so a reused
// number fails the build just as an out-of-order one does, e.g. 10001 placed after 10002.
constexpr bool IsSorted()
{
    for (size_t i = 1; i < std::size(kEntries); ++i)
        if (kEntries[i - 1].id >= kEntries[i].id)
            return false;
    return true;
}
// FindString's binary search is only correct on this order, so a violation must stop the build
// instead of producing wrong lookups.
static_assert(IsSorted(), "the string table must stay sorted and unique");

} // namespace

std::optional<std::string_view> FindString(uint32_t id)
{
    const Entry *end = std::end(kEntries);
    // lower_bound yields the first entry whose id is not below the key. Id 10001 lands on 10002
    // and an id above 46035 lands on end; both become nullopt below.
    const Entry *it = std::lower_bound(
        std::begin(kEntries), end, id, [](const Entry &e, uint32_t key) { return e.id < key; });
    if (it == end || it->id != id)
        return std::nullopt;
    // The view points into a string literal with static storage, so it stays valid for the whole
    // run.
    return std::string_view(it->text);
}

std::string LoadString(uint32_t id)
{
    std::optional<std::string_view> text = FindString(id);
    // A missing id and an empty text both give an empty string, so callers that must tell them
    // apart use FindString.
    return text ? std::string(*text) : std::string();
}

// The ids come out in ascending order without duplicates, which the static_assert guarantees.
// There is one id per entry.
std::vector<uint32_t> StringIds()
{
    std::vector<uint32_t> ids;
    for (const Entry &e : kEntries)
        ids.push_back(e.id);
    return ids;
}

} // namespace camvoy::core
