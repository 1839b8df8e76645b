// Depth only: nothing to colour.
void main() {
}
