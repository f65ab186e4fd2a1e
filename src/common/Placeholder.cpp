// placeholder until the first common-library sources land
namespace nCommonPlaceholder { int gUnused = 0; }
