// Biblioteca aberta por dlopen com TLS próprio: o bloco dela é alocado por malloc no primeiro uso.
thread_local char bloco[100];

extern "C" __attribute__((visibility("default"))) char *TocarBloco()
{
    bloco[0] = 1;
    return bloco;
}
