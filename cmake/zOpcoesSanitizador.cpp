// Opções do AddressSanitizer embutidas em cada executável das compilações com ZM_SANITIZERS
// (ASAN_OPTIONS do ambiente ainda passa por cima).
//
// O interceptador de __tls_get_addr do libasan do GCC 12 toma por cabeçalho da glibc 2.19 os 16
// bytes antes de um bloco de TLS dinâmico (de uma biblioteca aberta por dlopen: plugins do Qt, o
// motor embutido do Firebird) quando o malloc o pôs 16 bytes depois do início de uma página. O
// LeakSanitizer varre então um intervalo falso e o seu rastreador morre na saída de um programa
// que passou ("Tracer caught signal 11"), por acaso da disposição da memória. Com a glibc de hoje
// esse interceptador só registra intervalos vazios, e o bloco de TLS é memória do heap, varrida
// como o resto: desligá-lo não tira nada da busca de vazamentos.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
