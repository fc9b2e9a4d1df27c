// Included before every file the MSVC-mode compile sees.  The Windows SDK
// declares each COM interface with its GUID (MIDL_INTERFACE is
// __declspec(uuid(...)) there); mingw-w64's headers give none in this mode,
// so the inline helpers of <shobjidl.h> that take __uuidof of these two
// would not compile.  The GUIDs are those of <shobjidl.h>.
struct __declspec(uuid("43826d1e-e718-42ee-bc55-a1e261c37bfe")) IShellItem;
struct __declspec(uuid("11a66efa-382e-451a-9234-1e0e12ef3085")) IShellLibrary;
