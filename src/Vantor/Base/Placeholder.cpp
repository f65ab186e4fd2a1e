// placeholder until the first engine sources land
namespace nVantorPlaceholder { int gUnused = 0; }
